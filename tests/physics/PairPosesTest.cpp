// A pair's poses are read back exactly one step after they were kept, and not after that.

#include "platform/physics/PairPoses.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::physics_detail::PairPoses;

// Stand-ins for algorithms: only their addresses are used.
const btCollisionAlgorithm* algorithm(const std::vector<char>& pool, std::size_t i) {
    return reinterpret_cast<const btCollisionAlgorithm*>(pool.data() + 48 * i);
}

btTransform at(float x) {
    return btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0));
}

TEST(PairPoses, ReadsWhatTheStepBeforeKeptAndForgetsTheRest) {
    std::vector<char> pool(48 * 300);
    PairPoses poses;
    // More pairs than the first table holds, so it grows with entries in it.
    for (std::size_t i = 0; i < 300; ++i) {
        poses.keep(algorithm(pool, i), at(static_cast<float>(i)), at(-1.f));
        EXPECT_EQ(poses.previous(algorithm(pool, i)), nullptr) << "kept this step, read next";
    }
    poses.keep(algorithm(pool, 7), at(70.f), at(-7.f)); // the later keep wins
    poses.turn();
    for (std::size_t i = 0; i < 300; ++i) {
        const PairPoses::Poses* p = poses.previous(algorithm(pool, i));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->pose0.getOrigin().x(), i == 7 ? 70.f : static_cast<float>(i));
    }
    // Only pair 3 is kept in the second step: the third reads it alone.
    poses.keep(algorithm(pool, 3), at(3.5f), at(0.f));
    poses.turn();
    EXPECT_EQ(poses.previous(algorithm(pool, 4)), nullptr);
    ASSERT_NE(poses.previous(algorithm(pool, 3)), nullptr);
    EXPECT_EQ(poses.previous(algorithm(pool, 3))->pose0.getOrigin().x(), 3.5f);
    poses.turn();
    EXPECT_EQ(poses.previous(algorithm(pool, 3)), nullptr);
}

} // namespace
