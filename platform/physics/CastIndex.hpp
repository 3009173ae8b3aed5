#pragma once

// Internal to platform/physics.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::physics_detail {

struct WorldObject;

// The broadphase boxes of the world objects on a set of layers, sorted along x, for casts that
// test a few colliders directly: a cast visits only the objects whose box meets its own, found
// by a binary search instead of a pass over all of them. Built for a layer mask at a stamp of
// those layers' box versions, and good for as long as the stamp holds.
class CastIndex {
public:
    struct Item {
        btVector3 lo, hi;
        const btCollisionObject* object;
    };

    int mask() const { return mask_; }
    std::uint64_t stamp() const { return stamp_; }
    // Starts over for `mask` at `stamp`; add every object once, then finish.
    void begin(int mask, std::uint64_t stamp);
    void add(const btCollisionObject& object, const btVector3& lo, const btVector3& hi);
    void finish();

    // Whether some object's box meets [lo, hi].
    bool any(const btVector3& lo, const btVector3& hi) const {
        bool found = false;
        visitUntil(lo, hi, [&found](const btCollisionObject&) {
            found = true;
            return false;
        });
        return found;
    }

    // Calls fn(object) for every object whose box meets [lo, hi], in x order.
    template <class Fn> void visit(const btVector3& lo, const btVector3& hi, Fn&& fn) const {
        visitUntil(lo, hi, [&fn](const btCollisionObject& object) {
            fn(object);
            return true;
        });
    }

private:
    // As visit, stopping once fn returns false.
    template <class Fn> void visitUntil(const btVector3& lo, const btVector3& hi, Fn&& fn) const {
        // Boxes that meet it start no earlier than lo.x - widest (with room for rounding; the
        // exact test below sorts out what comes too early) and no later than hi.x.
        const btScalar from =
            lo.x() - widest_ - (std::fabs(lo.x()) + widest_) * btScalar(1e-5) - btScalar(1e-6);
        auto first = std::lower_bound(items_.begin(), items_.end(), from,
                                      [](const Item& i, btScalar x) { return i.lo.x() < x; });
        for (auto it = first; it != items_.end() && it->lo.x() <= hi.x(); ++it) {
            if (TestAabbAgainstAabb2(lo, hi, it->lo, it->hi) && !fn(*it->object)) {
                return;
            }
        }
    }

    int mask_ = 0;
    std::uint64_t stamp_ = ~0ull;
    btScalar widest_ = 0.f;
    std::vector<Item> items_;
};

} // namespace platform::physics_detail
