#pragma once

#include "platform/core/Object.hpp"

#include <memory>

namespace platform {

// A non-owning reference that reads as null once its target is destroyed. Fields that point at
// other scene objects or components use it, and so do the instance accessors of managers.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            alive_ = static_cast<const Object*>(target)->lifetime();
        } else {
            alive_.reset();
        }
    }

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

} // namespace platform
