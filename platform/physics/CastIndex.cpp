/*
 * Collects boxes between begin() and finish(), which sorts them by lower x for the binary search
 * in visitUntil().
 */
#include "platform/physics/CastIndex.hpp"

namespace platform::physics_detail {

void CastIndex::begin(int mask, std::uint64_t stamp) {
    mask_ = mask;
    stamp_ = stamp;
    widest_ = 0.f;
    items_.clear();
}

void CastIndex::add(const btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
    items_.push_back({lo, hi, &object});
    // The search starts this far before a cast's lower x, so too small a width would miss boxes.
    widest_ = std::max(widest_, hi.x() - lo.x());
}

void CastIndex::finish() {
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.lo.x() < b.lo.x(); });
}

} // namespace platform::physics_detail
