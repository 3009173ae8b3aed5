#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace platform {

namespace component_cast_detail {
// Keeps a table a thread made for its look-ups until the thread ends, and then drops it (frees
// it and forgets the thread's pointer to it). False once the thread's tables have been dropped:
// a look-up made while the thread ends keeps no table.
bool keepTable(void* table, void (*drop)(void*));
} // namespace component_cast_detail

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
    // An empty slot has no type (so a table of zeros is an empty one).
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    // A scene holds a few dozen concrete classes; a small table per T and thread holds them, two
    // to a bucket, so that two classes of one bucket do not push each other out on every look. The
    // bucket comes from the top bits of the type's address times a large odd number: type records
    // lie a few dozen bytes apart, and their low bits alone would crowd them into a few buckets.
    //
    // The table is made on a thread's first look-up for T: a thread holds only a pointer to it
    // per T, so a new thread (a loader, the store's writer) does not clear a table for every
    // component class before it runs.
    constexpr unsigned kBucketBits = 6;
    using Table = std::array<std::array<Slot, 2>, std::size_t{1} << kBucketBits>;
    static thread_local Table* table = nullptr;
    if (!table) {
        auto* made = new Table{};
        if (!component_cast_detail::keepTable(made, [](void* t) {
                delete static_cast<Table*>(t);
                table = nullptr;
            })) {
            delete made;
            return dynamic_cast<T*>(component);
        }
        table = made;
    }
    Table& buckets = *table;
    const std::type_info* type = &typeid(*component);
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    auto& bucket = buckets[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBucketBits)];
    const auto cast = [component](const Slot& slot) {
        return slot.offset == kNotT
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + slot.offset);
    };
    if (bucket[0].type == type) {
        return cast(bucket[0]);
    }
    if (bucket[1].type == type) {
        return cast(bucket[1]);
    }
    T* found = dynamic_cast<T*>(component);
    // The first class of a bucket stays; a third one takes the second's place.
    Slot& slot = bucket[0].type ? bucket[1] : bucket[0];
    slot.type = type;
    slot.offset =
        found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(component) : kNotT;
    return found;
}

} // namespace platform
