#pragma once

#include <functional>
#include <vector>

namespace platform {

// A list of C++ handlers run in the order added (button clicks, flight completions).
// Handlers added or removed while it runs take effect from the next Invoke.
class UiEvent {
public:
    using Handler = std::function<void()>;

    // Returns an id for RemoveListener.
    int AddListener(Handler handler);
    void RemoveListener(int id);
    void RemoveAllListeners() { handlers_.clear(); }
    std::size_t listenerCount() const { return handlers_.size(); }
    void Invoke() const;

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

} // namespace platform
