#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace platform {

// What registers itself while enabled, in the order it came: adding and removing cost the same
// however long the list is, so a crowd of thousands spawns and goes in time linear in its size.
// A removal leaves a hole; the holes are closed, order kept, when the list is next read.
template <class T> class RegistrationList {
public:
    void add(T* item) {
        if (slots_.emplace(item, items_.size()).second) {
            items_.push_back(item);
        }
    }
    void remove(T* item) {
        auto it = slots_.find(item);
        if (it == slots_.end()) {
            return;
        }
        items_[it->second] = nullptr;
        slots_.erase(it);
        ++holes_;
    }
    const std::vector<T*>& items() const {
        if (holes_ > 0) {
            std::size_t kept = 0;
            for (T* item : items_) {
                if (item) {
                    slots_[item] = kept;
                    items_[kept++] = item;
                }
            }
            items_.resize(kept);
            holes_ = 0;
        }
        return items_;
    }

private:
    mutable std::vector<T*> items_;
    mutable std::unordered_map<T*, std::size_t> slots_;
    mutable std::size_t holes_ = 0;
};

} // namespace platform
