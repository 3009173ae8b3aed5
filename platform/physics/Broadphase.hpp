#pragma once

// Internal to platform/physics.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace platform::physics_detail {

// Bullet's two-tree broadphase with a quicker look for what a moved box now overlaps. When a
// box leaves the margin around it, the broadphase looks through both trees for the boxes it
// meets, and that look is most of what moving the snake's body costs. The look here goes
// through each tree in exactly Bullet's order (second child first) and offers the same pairs
// to the pair cache in the same order, so the pairs, and everything made from them, are what
// they were; it only tests a node's box against the moved box with one vector compare instead
// of six branches, and holds the moved box in registers. Every other part of an update (the
// tree refit, the stages, the counters) is Bullet's own.
class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // The layer matrix (32 rows of bits, row a's bit b set when layers a and b meet, the same
    // both ways) that the pair cache's filter tests a proxy's group bits against before
    // anything else. With it the look leaves out a leaf the filter would turn away at once,
    // without a call into the pair cache; it still counts the leaf as found, as Bullet does.
    // Null: every leaf found is offered.
    void useLayerMatrix(const std::uint32_t* rows) { layerRows_ = rows; }

private:
    // Offers every leaf of `root` whose box overlaps `leaf`'s to the pair cache, in Bullet's
    // order.
    void offerOverlaps(const btDbvtNode* root, const btDbvtNode* leaf);

    std::vector<const btDbvtNode*> stack_;
    const std::uint32_t* layerRows_ = nullptr;
};

} // namespace platform::physics_detail
