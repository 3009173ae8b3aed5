#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace platform {

// What `dynamic_cast<T*>(component)` gives, with the answer for each concrete class kept: a
// component look-up asks every component of an object whether it is a T, and most are not, so
// dynamic_cast would walk the same few class hierarchies again and again, every frame. Within
// one complete object the T inside sits at a fixed distance from the Component inside, so the
// distance (or "not a T") is all there is to keep, per concrete class. `C` is the component
// base; it is a parameter so that this header needs only its declaration.
template <class T, class C> T* component_cast(C* component) {
    if (!component) {
        return nullptr;
    }
    constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNotT;
    };
    // A scene holds a few dozen concrete classes; a small table per T and thread holds them.
    static thread_local std::array<Slot, 32> slots{};
    const std::type_info* type = &typeid(*component);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    Slot& slot = slots[((key >> 4) ^ (key >> 9)) % slots.size()];
    if (slot.type == type) {
        return slot.offset == kNotT
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + slot.offset);
    }
    T* found = dynamic_cast<T*>(component);
    slot.type = type;
    slot.offset =
        found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(component) : kNotT;
    return found;
}

} // namespace platform
