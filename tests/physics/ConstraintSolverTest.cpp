// The solver's in-line rows must move every body exactly as Bullet's own solver does: two
// worlds, one with each, step the same scene side by side, and every body's pose and velocities
// must be the same bits after every step, in each solver mode.

#include "platform/physics/ConstraintSolver.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

extern int gNumSplitImpulseRecoveries;

namespace {

using platform::physics_detail::ConstraintSolver;

struct World {
    explicit World(std::unique_ptr<btSequentialImpulseConstraintSolver> s)
        : dispatcher(&config), solver(std::move(s)),
          world(&dispatcher, &broadphase, solver.get(), &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
    }
    ~World() {
        for (auto& j : joints) {
            world.removeConstraint(j.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    btRigidBody& add(btCollisionShape& shape, btScalar mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody* pusher = nullptr;
    btRigidBody* spun = nullptr;
};

// Sets Bullet's contact callback for as long as it lives.
struct ContactCallback {
    explicit ContactCallback(ContactAddedCallback callback) : previous(gContactAddedCallback) {
        gContactAddedCallback = callback;
    }
    ~ContactCallback() { gContactAddedCallback = previous; }
    ContactCallback(const ContactCallback&) = delete;
    ContactCallback& operator=(const ContactCallback&) = delete;
    ContactAddedCallback previous;
};

struct Shapes {
    btBoxShape ground{btVector3(20, 0.5f, 20)};
    btBoxShape table{btVector3(1, 0.5f, 1)};
    btBoxShape crate{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape link{btVector3(0.4f, 0.2f, 0.2f)};
    btSphereShape ball{0.3f};
};

// Contacts on the crate with a material of its own have their mixing set by hand, as a game's
// contact callback may: their own softness and push-out strength, and friction directions of
// their own that move the crate along like a belt.
bool ownMaterial(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                 const btCollisionObjectWrapper*, int, int) {
    cp.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                              BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    cp.m_contactCFM = 0.002f;
    cp.m_contactERP = 0.4f;
    btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
    cp.m_contactMotion1 = 0.7f;
    cp.m_contactMotion2 = -0.2f;
    cp.m_frictionCFM = 0.01f;
    return true;
}

// A stack whose bottom crate starts sunk into the ground (so the penetration pass has work),
// crates sliding into it, balls rolling and spinning on a static table, and a chain of bodies
// held to the x-y plane and joined end to end, its first link pinned in the air. Then a ball
// bouncing on the ground, sliding crates held by friction anchors (and partly held to a line),
// with anisotropic friction and turned by a torque, with a soft contact (stiffness and damping),
// and with contacts mixed by hand, and a kinematic pusher (moved by `drive`).
void build(World& w, Shapes& s, int solverMode, bool splitImpulse, btScalar residualThreshold) {
    w.world.getSolverInfo().m_solverMode = solverMode;
    w.world.getSolverInfo().m_splitImpulse = splitImpulse;
    w.world.getSolverInfo().m_leastSquaresResidualThreshold = residualThreshold;
    w.add(s.ground, 0, btVector3(0, -0.5f, 0)).setRestitution(1.f);
    for (int i = 0; i < 5; ++i) {
        w.add(s.crate, 1, btVector3(0.03f * static_cast<float>(i), 0.4f + 0.99f * i, 0));
    }
    for (int i = 0; i < 3; ++i) {
        btRigidBody& b = w.add(s.crate, 2, btVector3(-6.f - 1.2f * i, 0.5f, 0.2f * i));
        b.setLinearVelocity(btVector3(5.f, 0, 0.3f));
    }
    w.add(s.table, 0, btVector3(6, 0.5f, 0));
    for (int i = 0; i < 3; ++i) {
        btRigidBody& b = w.add(s.ball, 0.5f, btVector3(5.4f + 0.6f * i, 1.28f, 0.1f * i));
        b.setRollingFriction(0.05f);
        b.setSpinningFriction(0.02f * static_cast<float>(i));
        b.setAngularVelocity(btVector3(0.5f * i, 1.f, -3.f + 2.f * i));
        // Each ball has its own gyroscopic term.
        b.setFlags(i == 0 ? BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT
                          : (i == 1 ? BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD
                                    : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
        if (i == 2) {
            b.setAnisotropicFriction(btVector3(1, 0.5f, 0.2f),
                                     btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
        }
    }
    btRigidBody* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        btRigidBody& b = w.add(s.link, 0.5f, btVector3(-3.f + 0.8f * i, 2.f, -5.f));
        b.setLinearFactor(btVector3(1, 1, 0));
        b.setAngularFactor(btVector3(0, 0, 1));
        if (previous) {
            w.joints.push_back(std::make_unique<btPoint2PointConstraint>(
                *previous, b, btVector3(0.4f, 0, 0), btVector3(-0.4f, 0, 0)));
        } else {
            w.joints.push_back(
                std::make_unique<btPoint2PointConstraint>(b, btVector3(-0.4f, 0, 0)));
        }
        w.world.addConstraint(w.joints.back().get(), true);
        previous = &b;
    }

    btRigidBody& bouncer = w.add(s.ball, 0.5f, btVector3(0, 3.f, 6.f));
    bouncer.setRestitution(0.8f);
    bouncer.setLinearVelocity(btVector3(0.5f, 0, 0));
    btRigidBody& anchored = w.add(s.crate, 1.5f, btVector3(-4.f, 0.45f, 6.f));
    anchored.setCollisionFlags(anchored.getCollisionFlags() |
                               btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    anchored.setLinearVelocity(btVector3(1.5f, 0, -0.5f));
    anchored.setLinearFactor(btVector3(1, 0.8f, 0.5f));
    anchored.setAngularFactor(btVector3(0.5f, 1, 0.7f));
    btRigidBody& skewed = w.add(s.crate, 1, btVector3(3.f, 0.5f, 6.f));
    skewed.setAnisotropicFriction(btVector3(1, 1, 0.2f));
    skewed.setLinearVelocity(btVector3(-1.f, 0, 2.f));
    w.spun = &skewed;
    btRigidBody& soft = w.add(s.crate, 1, btVector3(6.f, 1.5f, 6.f));
    soft.setContactStiffnessAndDamping(400.f, 20.f);
    btRigidBody& mixed = w.add(s.crate, 1, btVector3(-6.f, 0.5f, 6.f));
    mixed.setCollisionFlags(mixed.getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btRigidBody& pusher = w.add(s.crate, 0, btVector3(-10.f, 0.5f, 0.2f));
    pusher.setCollisionFlags(pusher.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher.setActivationState(DISABLE_DEACTIVATION);
    w.pusher = &pusher;
}

// The pusher follows the sliding crates and shoves them on into the stack, and a torque turns the
// crate with anisotropic friction.
void drive(World& w, int step) {
    w.spun->applyTorque(btVector3(0.3f, 2.f, -0.7f));
    btTransform t = w.pusher->getWorldTransform();
    t.setOrigin(btVector3(-10.f + 0.03f * static_cast<float>(step), 0.5f, 0.2f));
    w.pusher->setWorldTransform(t);
}

// Pose and velocities of every body, x, y and z only (the fourth lanes are padding).
std::vector<std::uint32_t> state(const World& w) {
    std::vector<std::uint32_t> out;
    auto put = [&out](const btVector3& v) {
        for (int i = 0; i < 3; ++i) {
            out.push_back(std::bit_cast<std::uint32_t>(v[i]));
        }
    };
    for (const auto& b : w.bodies) {
        const btTransform& t = b->getWorldTransform();
        for (int r = 0; r < 3; ++r) {
            put(t.getBasis()[r]);
        }
        put(t.getOrigin());
        put(b->getLinearVelocity());
        put(b->getAngularVelocity());
    }
    return out;
}

struct Mode {
    const char* name;
    int solverMode;
    bool splitImpulse;
    // Iterations stop once no row's residual is above this.
    btScalar residualThreshold = 0;
};

void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

class ConstraintSolverModes : public ::testing::TestWithParam<Mode> {};

TEST_P(ConstraintSolverModes, MovesEveryBodyAsBulletsSolverDoes) {
    const Mode mode = GetParam();
    const ContactCallback callback(&ownMaterial);
    Shapes shapes;
    World bullet(std::make_unique<btSequentialImpulseConstraintSolver>());
    World ours(std::make_unique<ConstraintSolver>());
    build(bullet, shapes, mode.solverMode, mode.splitImpulse, mode.residualThreshold);
    build(ours, shapes, mode.solverMode, mode.splitImpulse, mode.residualThreshold);
    const std::vector<std::uint32_t> start = state(ours);
    constexpr btScalar kDt = 1.f / 60.f;
    int pushes = 0;
    for (int step = 0; step < 300; ++step) {
        const int before = gNumSplitImpulseRecoveries;
        drive(bullet, step);
        drive(ours, step);
        bullet.world.stepSimulation(kDt, 1, kDt);
        const int bulletPushes = gNumSplitImpulseRecoveries - before;
        ours.world.stepSimulation(kDt, 1, kDt);
        ASSERT_EQ(gNumSplitImpulseRecoveries - before - bulletPushes, bulletPushes)
            << "penetration rows at step " << step;
        pushes += bulletPushes;
        ASSERT_EQ(state(bullet), state(ours)) << "after step " << step;
    }
    // The rows ran in line, not through Bullet's: the scalar ones were the selected ones.
    EXPECT_EQ(ours.solver->getActiveConstraintRowSolverGeneric(),
              ours.solver->getScalarConstraintRowSolverGeneric());
    EXPECT_EQ(ours.solver->getActiveConstraintRowSolverLowerLimit(),
              ours.solver->getScalarConstraintRowSolverLowerLimit());
    EXPECT_EQ(ours.solver->getRandSeed(), bullet.solver->getRandSeed());
    EXPECT_NE(state(ours), start);
    EXPECT_EQ(pushes > 0, mode.splitImpulse);
}

constexpr int kDefault = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;

INSTANTIATE_TEST_SUITE_P(
    Modes, ConstraintSolverModes,
    ::testing::Values(Mode{"Default", kDefault, true}, Mode{"NoSplitImpulse", kDefault, false},
                      Mode{"EarlyStop", kDefault, true, 1e-7f},
                      Mode{"RandomOrder", kDefault | SOLVER_RANDMIZE_ORDER, true},
                      Mode{"TwoFrictionDirections", kDefault | SOLVER_USE_2_FRICTION_DIRECTIONS,
                           true},
                      Mode{"Interleaved",
                           kDefault | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS |
                               SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_RANDMIZE_ORDER,
                           true},
                      Mode{"InterleavedOneDirection",
                           kDefault | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS, true},
                      Mode{"NoWarmStart", SOLVER_SIMD, true},
                      Mode{"FixedFrictionDirections",
                           kDefault | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION, true},
                      Mode{"CachedFrictionDirections",
                           kDefault | SOLVER_USE_2_FRICTION_DIRECTIONS |
                               SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION |
                               SOLVER_ENABLE_FRICTION_DIRECTION_CACHING,
                           true}),
    [](const ::testing::TestParamInfo<Mode>& info) { return info.param.name; });

// Row solvers other than Bullet's scalar ones, set on a solver, are the ones that solve its
// rows: here they count the rows they are given and hand them to the scalar ones.
int rowsSeen = 0;
btScalar countedGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    ++rowsSeen;
    static const btSingleConstraintRowSolver scalar =
        btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverGeneric();
    return scalar(a, b, c);
}
btScalar countedLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    ++rowsSeen;
    static const btSingleConstraintRowSolver scalar =
        btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverLowerLimit();
    return scalar(a, b, c);
}

TEST(ConstraintSolver, LeavesRowsToOtherRowSolversWhenTheyAreSet) {
    Shapes shapes;
    World bullet(std::make_unique<btSequentialImpulseConstraintSolver>());
    World ours(std::make_unique<ConstraintSolver>());
    constexpr btScalar kDt = 1.f / 60.f;
    for (World* w : {&bullet, &ours}) {
        build(*w, shapes, kDefault, true, 0);
        // The first step settles the solver on its mode (and its row solvers); then ours go in.
        w->world.stepSimulation(kDt, 1, kDt);
        w->solver->setConstraintRowSolverGeneric(&countedGeneric);
        w->solver->setConstraintRowSolverLowerLimit(&countedLowerLimit);
    }
    for (int step = 0; step < 60; ++step) {
        rowsSeen = 0;
        bullet.world.stepSimulation(kDt, 1, kDt);
        const int bulletRows = rowsSeen;
        rowsSeen = 0;
        ours.world.stepSimulation(kDt, 1, kDt);
        ASSERT_GT(bulletRows, 0);
        ASSERT_EQ(rowsSeen, bulletRows) << "at step " << step;
        ASSERT_EQ(state(bullet), state(ours)) << "after step " << step;
    }
}

} // namespace
