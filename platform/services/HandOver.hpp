#pragma once

#include "platform/core/MainThreadQueue.hpp"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

// Wraps a handler given to an outside service so that the event, raised on the service's own
// thread, runs on the game thread at the frame's hand-over step (never inside the call that
// caused it), and only while `alive` holds (the component that registered it still exists).
// The event's arguments are copied when it is raised.
template <class... Args>
std::function<void(Args...)> handOver(MainThreadQueue& queue, std::weak_ptr<char> alive,
                                      std::type_identity_t<std::function<void(Args...)>> handler) {
    return [&queue, alive = std::move(alive), handler = std::move(handler)](Args... args) {
        queue.post([alive, handler, copied = std::make_tuple(std::decay_t<Args>(args)...)] {
            if (!alive.expired() && handler) {
                std::apply(handler, copied);
            }
        });
    };
}

} // namespace platform
