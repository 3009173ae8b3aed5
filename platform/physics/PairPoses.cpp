/*
 * Looks up poses by algorithm address through open addressing with linear probing: slots hold
 * entry numbers into two packed parallel arrays, keys and poses. Look-ups read one table while
 * keeps write the other, so a pointer from previous() stays good through later keep() calls, until
 * turn() clears its table. Entries are never removed singly, so no probe chain gets a gap.
 */
#include "platform/physics/PairPoses.hpp"

#include <algorithm>
#include <utility>

namespace platform::physics_detail {

std::size_t PairPoses::Table::slotOf(const btCollisionAlgorithm* key) const {
    // Algorithms lie a few dozen bytes apart in Bullet's pool: the top bits of the address times
    // a large odd number spread them over the table.
    const auto k = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    // Keeps the top bits_ bits: 6 bits shift by 58 and give 0 to 63. With bits_ still 0 the shift
    // would be 64, which is undefined, so find() and put() deal with an unsized table first.
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

const PairPoses::Poses* PairPoses::Table::find(const btCollisionAlgorithm* key) const {
    if (keys_.empty()) {
        return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slotOf(key);; s = (s + 1) & mask) {
        const std::int32_t entry = slots_[s];
        if (entry == 0) {
            return nullptr;
        }
        if (keys_[static_cast<std::size_t>(entry - 1)] == key) {
            return &poses_[static_cast<std::size_t>(entry - 1)];
        }
    }
}

void PairPoses::Table::put(const btCollisionAlgorithm* key, const btTransform& pose0,
                           const btTransform& pose1) {
    // At most half full, so a probe always ends at an empty slot.
    if (slots_.size() < 2 * (keys_.size() + 1)) {
        grow();
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slotOf(key);; s = (s + 1) & mask) {
        const std::int32_t entry = slots_[s];
        if (entry == 0) {
            keys_.push_back(key);
            poses_.push_back({pose0, pose1});
            slots_[s] = static_cast<std::int32_t>(keys_.size());
            return;
        }
        if (keys_[static_cast<std::size_t>(entry - 1)] == key) {
            poses_[static_cast<std::size_t>(entry - 1)] = {pose0, pose1};
            return;
        }
    }
}

void PairPoses::Table::grow() {
    bits_ = bits_ == 0 ? 6 : bits_ + 1;
    slots_.assign(std::size_t{1} << bits_, 0);
    const std::size_t mask = slots_.size() - 1;
    // Entries keep their numbers and only their slots are worked out anew; keys are distinct, so
    // none need comparing.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        std::size_t s = slotOf(keys_[i]);
        while (slots_[s] != 0) {
            s = (s + 1) & mask;
        }
        slots_[s] = static_cast<std::int32_t>(i + 1);
    }
}

void PairPoses::Table::clear() {
    keys_.clear();
    poses_.clear();
    // The slots keep their size, so a later step refills them without growing again.
    std::fill(slots_.begin(), slots_.end(), 0);
}

const PairPoses::Poses* PairPoses::previous(const btCollisionAlgorithm* algorithm) const {
    return tables_[reading_].find(algorithm);
}

void PairPoses::keep(const btCollisionAlgorithm* algorithm, const btTransform& pose0,
                     const btTransform& pose1) {
    tables_[1 - reading_].put(algorithm, pose0, pose1);
}

void PairPoses::turn() {
    tables_[reading_].clear();
    reading_ = 1 - reading_;
}

} // namespace platform::physics_detail
