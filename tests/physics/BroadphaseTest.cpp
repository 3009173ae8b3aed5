// The broadphase's own look-up and refit must leave exactly what Bullet's would: two
// broadphases, one of each, are given the same boxes and the same moves, and their pair lists
// (in order) and both their trees must match after every step.

#include "platform/physics/Broadphase.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using platform::physics_detail::Broadphase;

// A pair filter like the world's: it turns away pairs by their group bits.
class GroupFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
};

struct Side {
    explicit Side(std::unique_ptr<btDbvtBroadphase> b) : broadphase(std::move(b)) {
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    GroupFilter filter;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::vector<btBroadphaseProxy*> proxies;
};

std::vector<std::pair<int, int>> pairsOf(Side& side) {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& pairs =
        side.broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    }
    return out;
}

// Two trees are the same when they have the same shape, the same boxes (bit for bit) and the
// same proxies at their leaves.
bool sameTree(const btDbvtNode* a, const btDbvtNode* b) {
    if (!a || !b) {
        return a == b;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::memcmp(&a->volume.Mins()[i], &b->volume.Mins()[i], sizeof(btScalar)) != 0 ||
            std::memcmp(&a->volume.Maxs()[i], &b->volume.Maxs()[i], sizeof(btScalar)) != 0) {
            return false;
        }
    }
    if (a->isleaf() || b->isleaf()) {
        return a->isleaf() && b->isleaf() &&
               static_cast<const btBroadphaseProxy*>(a->data)->m_uniqueId ==
                   static_cast<const btBroadphaseProxy*>(b->data)->m_uniqueId;
    }
    return sameTree(a->childs[0], b->childs[0]) && sameTree(a->childs[1], b->childs[1]);
}

TEST(Broadphase, OffersThePairsBulletWouldInItsOrder) {
    Side bullet(std::make_unique<btDbvtBroadphase>());
    Side ours(std::make_unique<Broadphase>());
    platform::Random random(11);
    constexpr int kBoxes = 160;
    std::vector<btVector3> centre(kBoxes);
    std::vector<btVector3> half(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        centre[i] = btVector3(random.rangeFloat(-8.f, 8.f), random.rangeFloat(0.f, 2.f),
                              random.rangeFloat(-8.f, 8.f));
        const float size = random.rangeFloat(0.1f, 0.8f);
        half[i] = btVector3(size, size, size);
        // Three groups: the first meets nothing of its own, as the snake's segments do.
        const int group = 1 << (i % 3);
        const int mask = group == 1 ? ~1 : -1;
        for (Side* side : {&bullet, &ours}) {
            side->proxies.push_back(
                side->broadphase->createProxy(centre[i] - half[i], centre[i] + half[i],
                                              BOX_SHAPE_PROXYTYPE, nullptr, group, mask, nullptr));
        }
    }
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < kBoxes; ++i) {
            const float roll = random.value01();
            if (roll < 0.4f) {
                continue; // stands still, and in time moves to the fixed tree
            }
            if (roll < 0.97f) {
                centre[i] += btVector3(random.rangeFloat(-0.15f, 0.15f), 0.f,
                                       random.rangeFloat(-0.15f, 0.15f));
            } else {
                centre[i] = btVector3(random.rangeFloat(-8.f, 8.f), random.rangeFloat(0.f, 2.f),
                                      random.rangeFloat(-8.f, 8.f)); // teleports
            }
            for (Side* side : {&bullet, &ours}) {
                side->broadphase->setAabb(side->proxies[i], centre[i] - half[i],
                                          centre[i] + half[i], nullptr);
            }
        }
        for (Side* side : {&bullet, &ours}) {
            side->broadphase->calculateOverlappingPairs(nullptr);
        }
        ASSERT_EQ(pairsOf(bullet), pairsOf(ours)) << "after step " << step;
        for (int set = 0; set < 2; ++set) {
            ASSERT_TRUE(sameTree(bullet.broadphase->m_sets[set].m_root,
                                 ours.broadphase->m_sets[set].m_root))
                << "tree " << set << " after step " << step;
        }
    }
    EXPECT_FALSE(pairsOf(ours).empty());
    for (Side* side : {&bullet, &ours}) {
        for (btBroadphaseProxy* p : side->proxies) {
            side->broadphase->destroyProxy(p, nullptr);
        }
    }
}

} // namespace
