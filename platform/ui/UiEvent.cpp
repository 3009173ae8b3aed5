#include "platform/ui/UiEvent.hpp"

#include <algorithm>

namespace platform {

int UiEvent::AddListener(Handler handler) {
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void UiEvent::RemoveListener(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void UiEvent::Invoke() const {
    // A handler may add or remove handlers (or destroy what owns this event): run a copy.
    const auto handlers = handlers_;
    for (const auto& h : handlers) {
        if (h.second) {
            h.second();
        }
    }
}

} // namespace platform
