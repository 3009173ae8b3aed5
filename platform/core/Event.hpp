#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
// What a subscription needs of its event, whatever the event's arguments.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void drop(std::uint64_t id) = 0;
};
} // namespace detail

// The handle of one handler on an Event. Destroying it (or reset()) takes the handler off; a
// subscription that outlives its event does nothing. Held as a member of the subscriber, it
// ends the subscription with the subscriber's own lifetime.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (auto core = core_.lock()) {
            core->drop(id_);
        }
        core_.reset();
        id_ = 0;
    }
    // Whether the handler is still on a live event.
    bool active() const { return !core_.expired(); }

private:
    template <class...> friend class Event;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}

    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

// A synchronous, typed event: emit() calls every handler at once, in the order they were
// subscribed, before it returns. That is what lets a lower piece announce something and have
// the pieces above it react inside the same call, in a fixed order, without knowing them.
//
// During an emit a handler may take itself or any other handler off (one taken off before its
// turn is not called), subscribe new ones (called from the next emit on), or emit the event
// again; the event may even be destroyed by a handler (the emit finishes safely). Subscribing
// allocates; emitting does not.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription subscribe(Handler handler) {
        const std::uint64_t id = core_->nextId++;
        core_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
        return Subscription(core_, id);
    }

    void emit(Args... args) const {
        // Holding the core keeps the handlers alive should one of them destroy this event.
        const std::shared_ptr<Core> core = core_;
        ++core->depth;
        // Handlers subscribed during this emit sit past `n` and wait for the next one.
        const std::size_t n = core->slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            Slot& slot = *core->slots[i];
            if (slot.live) {
                slot.handler(args...);
            }
        }
        if (--core->depth == 0 && core->dropped) {
            core->compact();
        }
    }

    // Handlers currently subscribed.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& slot : core_->slots) {
            n += slot->live ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool live;
    };
    struct Core : detail::EventCore {
        // Slots stay where they are while an emit runs: a handler that is running is never
        // moved or destroyed under it, whatever it subscribes or takes off.
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 1;
        int depth = 0;
        bool dropped = false;

        void drop(std::uint64_t id) override {
            for (auto& slot : slots) {
                if (slot->id == id) {
                    slot->live = false;
                    dropped = true;
                    break;
                }
            }
            if (depth == 0) {
                compact();
            }
        }
        void compact() {
            dropped = false;
            // The slots taken off are destroyed only once the list is whole again, so a handler
            // whose destruction takes another one off finds it consistent.
            std::vector<std::unique_ptr<Slot>> gone;
            for (auto& slot : slots) {
                if (!slot->live) {
                    gone.push_back(std::move(slot));
                }
            }
            std::erase(slots, nullptr);
        }
    };

    std::shared_ptr<Core> core_;
};

} // namespace platform
