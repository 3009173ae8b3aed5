// The world's own box update must hand the broadphase the very box Bullet's would, for every
// kind of object a sphere can be on, and leave other shapes and out-of-range boxes to Bullet.

#include "platform/physics/DynamicsWorld.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using platform::physics_detail::DynamicsWorld;

// Compares the raw bytes of x, y and z, so 0.f and -0.f count as different where == would call
// them equal; the fourth, unused float is left out.
bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

TEST(DynamicsWorldBoxes, ASphereGetsBulletsBoxToTheBit) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world(&dispatcher, &broadphase, &solver, &config);

    btSphereShape small(0.37f);
    btSphereShape scaled(0.5f);
    // The effective radius becomes 0.5 * 1.7 = 0.85.
    scaled.setLocalScaling(btVector3(1.7f, 1.7f, 1.7f));
    btBoxShape box(btVector3(0.3f, 0.6f, 0.9f));
    struct Case {
        btCollisionShape* shape;
        btScalar mass;
        int flags;
        btVector3 at, from;
    };
    const Case cases[] = {
        {&small, 1.f, 0, {1.25f, -3.5f, 0.1f}, {1.2f, -3.4f, 0.3f}},   // moving: both poses count
        {&small, 1.f, 0, {-0.f, 0.f, -1e-7f}, {0.f, -0.f, 0.f}},       // zeros of both signs
        {&scaled, 2.f, 0, {1e5f, 2e4f, -3e5f}, {1e5f, 2.5e4f, -3e5f}}, // far off, scaled
        {&small, 0.f, 0, {4.f, 5.f, 6.f}, {0.f, 0.f, 0.f}},            // static
        {&small, 1.f, btCollisionObject::CF_KINEMATIC_OBJECT, {7.f, 8.f, 9.f}, {6.f, 8.f, 9.f}},
        {&box, 1.f, 0, {1.f, 2.f, 3.f}, {1.5f, 2.f, 3.f}},   // Bullet's path
        {&small, 1.f, 0, {0.f, 0.f, 0.f}, {2e6f, 0.f, 0.f}}, // a box too large to keep
    };
    // The world keeps only raw pointers to these bodies, so each has to stay alive until it is
    // removed from the world at the end.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Case& c : cases) {
        btVector3 inertia(0, 0, 0);
        if (c.mass > 0) {
            c.shape->calculateLocalInertia(c.mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(c.mass, nullptr, c.shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        // Or-ed in, because the constructor has already marked a zero-mass body static; set before
        // the body is added, since Bullet picks its default collision group from these flags.
        body.setCollisionFlags(body.getCollisionFlags() | c.flags);
        world.addRigidBody(&body);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        btRigidBody& body = *bodies[i];
        btTransform pose = btTransform::getIdentity();
        pose.setOrigin(cases[i].at);
        btTransform from = btTransform::getIdentity();
        from.setOrigin(cases[i].from);
        body.setWorldTransform(pose);
        // For a moving body Bullet joins the boxes at both poses: the first case spans x from 1.2
        // - 0.37 = 0.83 to 1.25 + 0.37 = 1.62, before the contact margin.
        body.setInterpolationWorldTransform(from);
        body.forceActivationState(ACTIVE_TAG);

        world.updateBox(&body);
        const btBroadphaseProxy& proxy = *body.getBroadphaseHandle();
        // Copied, because proxy is a reference and the second update writes to the same proxy.
        const btVector3 ourMin = proxy.m_aabbMin, ourMax = proxy.m_aabbMax;
        const int ourState = body.getActivationState();
        // Bullet disables a non-static body whose box diagonal squared reaches 1e12, as the last
        // case does with 2e6 along x. A plain setActivationState would not undo that, so the state
        // is forced back and both updates start alike.
        body.forceActivationState(ACTIVE_TAG);
        world.updateSingleAabb(&body);
        EXPECT_TRUE(sameBits(ourMin, proxy.m_aabbMin)) << "case " << i;
        EXPECT_TRUE(sameBits(ourMax, proxy.m_aabbMax)) << "case " << i;
        EXPECT_EQ(ourState, body.getActivationState()) << "case " << i;
    }
    for (auto& b : bodies) {
        world.removeRigidBody(b.get());
    }
}

} // namespace
