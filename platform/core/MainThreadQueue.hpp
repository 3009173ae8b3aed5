#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Hands events from other threads (the outside services' callbacks) to the game thread, which
// runs them at one fixed point of the frame, in the order they were posted.
class MainThreadQueue {
public:
    void post(std::function<void()> event);
    // Runs everything posted so far; events posted while draining wait for the next drain.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> events_;
};

} // namespace platform
