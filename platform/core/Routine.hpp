#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// A timed routine: a coroutine owned by a component that waits in game time
// (`co_await wait_seconds(0.5f)`) or for the next frame (`co_await next_frame()`) and resumes
// where it stopped. Start it with Component::StartCoroutine; it runs at once up to its first
// wait.
class Routine {
public:
    struct promise_type {
        double resumeAt = 0.0;        // game time at which a seconds-wait ends
        unsigned long long frame = 0; // frame it suspended in; it resumes in a later one
        bool waitsFrame = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) {
                handle_.destroy();
            }
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float seconds) {
    return {seconds};
}
inline NextFrame next_frame() {
    return {};
}

} // namespace platform
