/*
 * Exercises rigid bodies through the public physics calls: setting velocities, forces, drag,
 * constraints, poses and explosions, then stepping and reading back poses and velocities. Most
 * tests run on the fixture, whose helpers make objects, add colliders and bodies and advance
 * `world` by whole steps. The tests at the end build their own Engine, because they need two
 * separate runs, a world added late, or no world at all. Expected values are worked out for a
 * fixed step of 0.02 s. Where a result must be exact, the tests compare with no tolerance.
 */
#include "PhysicsFixture.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <iostream>

namespace physics_test {
namespace {

// The game's ballistic launch: reach `target` from `origin` in `t` seconds under gravity.
glm::vec3 calculateVelocity(const glm::vec3& target, const glm::vec3& origin, float t) {
    // With d = (6, 1.5, -3) and t = 0.5 the level part is d / t = (12, 0, -6), and the upward part
    // is 1.5 / 0.5 + 0.5 * 9.81 * 0.5 = 5.4525. `t` must not be zero, since both parts are divided
    // by it.
    glm::vec3 d = target - origin;
    glm::vec3 h(d.x, 0.f, d.z);
    float s = glm::length(h);
    // A target straight above or below has no level direction. Dividing by its zero length would
    // give NaN, so the launch is then purely vertical.
    glm::vec3 u = s > 0.00001f ? h / s : glm::vec3(0.f);
    glm::vec3 v = u * (s / t);
    // The first term covers the height difference in `t` seconds, the second makes up for what
    // gravity takes away meanwhile. Only the size of gravity's y is used, so the formula holds for
    // gravity pointing straight down.
    v.y = d.y / t + 0.5f * std::fabs(Physics::gravity().y) * t;
    return v;
}

// Launches its body on its first physics step, as the thrown weapons do.
struct Launcher : Component {
    glm::vec3 target{0.f};
    std::uint64_t launchStep = 0;
    bool launched = false;
    void FixedUpdate() override {
        if (launched) {
            return;
        }
        // The object must carry a Rigidbody by the first physics step. The target is read here
        // too, so setting it after AddComponent but before stepping is early enough.
        auto* rb = gameObject().GetComponent<Rigidbody>();
        rb->setVelocity(calculateVelocity(target, gameObject().position(), 0.5f));
        // The launch is dated by the world's own step count, so the test can measure flight time
        // from the launch and not from when the object was made.
        launchStep = PhysicsWorld::current()->stepCount();
        launched = true;
    }
};

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, BallisticLaunchPassesItsAimPointAfterHalfASecond) {
    ground();
    const glm::vec3 start(0, 1, 0), aim(6, 2.5f, -3);
    GameObject& spear = object("Spear", start);
    body(spear);
    sphere(spear, 0.1f, true);
    auto& launcher = spear.AddComponent<Launcher>();
    launcher.target = aim;

    // `launchStep` is still 0 before the launch, so `launched` has to be tested first. From then
    // on, 25 steps of 0.02 s make up the 0.5 s the velocity was worked out for.
    while (!launcher.launched || world.stepCount() < launcher.launchStep + 25) {
        steps(1);
    }
    const glm::vec3 p = spear.position();
    EXPECT_LT(glm::distance(p, aim), 0.1f);
    // The step integrates velocity before position, which drops g * t * dt / 2 below the arc.
    const float drop = aim.y - p.y;
    // After n steps gravity has taken g * dt * dt * n * (n + 1) / 2, which for n = 25 is 1.2753,
    // against 1.2263 on the exact arc. The difference, 0.049, also fits inside the looser 0.1
    // bound above.
    EXPECT_NEAR(drop, 9.81f * 0.5f * 0.02f / 2.f, 1e-3f);
    // Nothing accelerates the spear sideways, so x and z carry no such stepping error and get a
    // tight bound.
    EXPECT_NEAR(p.x, aim.x, 1e-3f);
    EXPECT_NEAR(p.z, aim.z, 1e-3f);
    std::cout << "[ ballistic ] drop below the exact arc after 0.5 s: " << drop << " units\n";
}

TEST_F(BodyTest, GravityAndDragActAsSet) {
    Physics::setGravity({0, -20, 0});
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -20, 0));
    // The three bodies stand 5 units apart with a radius of 0.5, so none touches another and each
    // velocity shows only its own settings.
    auto make = [&](float x, bool gravity, float drag) -> Rigidbody& {
        GameObject& o = object("Body", {x, 10, 0});
        sphere(o, 0.5f);
        Rigidbody& rb = body(o, false, gravity);
        rb.setDrag(drag);
        rb.setVelocity({4, 0, 0});
        return rb;
    };
    Rigidbody& falling = make(0, true, 0.f);
    Rigidbody& floating = make(5, false, 0.f);
    Rigidbody& draggy = make(10, false, 2.f);
    steps(1);
    EXPECT_NEAR(falling.velocity().y, -20.f * 0.02f, 1e-4f);
    EXPECT_EQ(floating.velocity(), glm::vec3(4, 0, 0));
    // Drag divides the velocity by 1 + drag * dt: 4 / 1.04 = 3.846. Multiplying by 1 - drag * dt
    // would give 3.84, which the tolerance is tight enough to tell apart.
    EXPECT_NEAR(draggy.velocity().x, 4.f / (1.f + 2.f * 0.02f), 1e-3f);
    Physics::setGravity({0, 0, 0}); // a sleeping world wakes to new gravity too
    steps(1);
    // The -0.4 gained in the first step stays as it was: zero gravity adds nothing more, but does
    // not stop the body either.
    EXPECT_NEAR(falling.velocity().y, -20.f * 0.02f, 1e-4f);
}

TEST_F(BodyTest, FreezeConstraintsHoldAgainstForces) {
    struct Case {
        int constraints;
        // What should visibly change under the pushes below. For an axis that must hold, the test
        // goes further and asks for exact equality.
        bool xMoves, yMoves, turns;
    };
    const Case cases[] = {
        {RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation, true, false,
         false},
        {RigidbodyConstraints::FreezeAll, false, false, false},
        {RigidbodyConstraints::FreezeRotation, true, true, false},
        {RigidbodyConstraints::None, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraints);
        GameObject& o = object("Body", {0, 5, 0});
        box(o, {1, 1, 1});
        auto& rb = body(o);
        rb.setConstraints(c.constraints);
        const glm::vec3 start = o.position();
        const glm::quat turn = o.rotation();
        for (int i = 0; i < 20; ++i) {
            rb.AddForce({500, 300, 0});
            rb.AddTorque({0, 0, 50});
            // This goes round the force path by writing the velocity directly, so a constraint
            // that only filtered forces would let y drift here.
            rb.setVelocity(rb.velocity() + glm::vec3(0, 1, 0)); // game code writes y too
            steps(1);
        }
        EXPECT_EQ(std::fabs(o.position().x - start.x) > 0.1f, c.xMoves);
        EXPECT_EQ(std::fabs(o.position().y - start.y) > 0.1f, c.yMoves);
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so 0.999 means a turn of about
        // 5 degrees.
        EXPECT_EQ(std::fabs(glm::dot(o.rotation(), turn)) < 0.999f, c.turns);
        if (!c.yMoves) {
            EXPECT_EQ(o.position().y, start.y);
            EXPECT_EQ(rb.velocity().y, 0.f);
        }
        // Every case starts at the same spot, so the last box has to be gone before the next one
        // is made, or the two would collide.
        engine.Destroy(o);
        steps(1);
    }
}

TEST_F(BodyTest, ClearedConstraintsLetTheBodyFall) {
    GameObject& o = object("Segment", {0, 3, 0});
    box(o, {1, 1, 1});
    auto& rb = body(o);
    rb.setConstraints(RigidbodyConstraints::FreezeAll);
    steps(10);
    EXPECT_FLOAT_EQ(o.position().y, 3.f);
    rb.setConstraints(RigidbodyConstraints::None);
    // Ten steps of free fall from rest cover 9.81 * 0.0004 * 55 = 0.22 units, which takes the box
    // to about 2.78, clear of the 2.9 bound.
    steps(10);
    EXPECT_LT(o.position().y, 2.9f);
}

// A body frozen on every axis (a segment of the snake's body) ends every step exactly where
// game code put it, whatever its shape and whatever pushes it gets, and reads no velocity;
// left standing it falls asleep like any other body, and a move wakes it.
TEST_F(BodyTest, FullyFrozenBodiesStayExactlyWhereGameCodePutsThem) {
    enum class Shape { Sphere, Box, Compound, None };
    ground();
    for (Shape shape : {Shape::Sphere, Shape::Box, Shape::Compound, Shape::None}) {
        SCOPED_TRACE(static_cast<int>(shape));
        GameObject& o = object("Segment", {0, 0.25f, 0});
        if (shape == Shape::Sphere) {
            sphere(o, 0.3f);
        } else if (shape == Shape::Box) {
            box(o, {0.4f, 0.5f, 0.6f});
        } else if (shape == Shape::Compound) {
            // Here the colliders sit on two children while the body goes on their parent.
            // Shape::None adds no collider at all, so the freeze must hold without any shape.
            sphere(object("Bead", {0.3f, 0.25f, 0}, &o), 0.2f);
            box(object("Block", {-0.3f, 0.25f, 0.1f}, &o), {0.3f, 0.3f, 0.3f});
        }
        auto& rb = body(o, false, false);
        rb.setConstraints(RigidbodyConstraints::FreezeAll);
        const glm::vec3 axis = glm::normalize(glm::vec3(1, 2, 3));
        for (int i = 0; i < 40; ++i) {
            const float k = static_cast<float>(i);
            o.setPositionAndRotation({0.07f * k, 0.25f, std::sin(0.3f * k)},
                                     glm::angleAxis(0.11f * k, axis));
            // The pose is read back from the object, not recomputed, so the exact comparisons
            // below are against the value the object really held before the step.
            const glm::vec3 p = o.position();
            const glm::quat q = o.rotation();
            rb.AddForce({50, 20, 0});
            rb.AddTorque({0, 5, 1});
            steps(1);
            ASSERT_EQ(o.position(), p) << "step " << i;
            ASSERT_EQ(o.rotation(), q) << "step " << i;
            ASSERT_EQ(rb.velocity(), glm::vec3(0.f));
            ASSERT_EQ(rb.angularVelocity(), glm::vec3(0.f));
        }
        EXPECT_FALSE(rb.IsSleeping());
        // The last loop pass had just moved the body, so it was awake. These 150 steps leave it
        // alone for 3 s, long enough for it to fall asleep.
        steps(150);
        EXPECT_TRUE(rb.IsSleeping());
        o.Translate({0.1f, 0, 0});
        steps(1);
        EXPECT_FALSE(rb.IsSleeping());
        engine.Destroy(o);
        steps(1);
    }
}

// A body that was frozen on every axis, moved about by game code and then let go turns and
// falls exactly as a body that was never frozen, put at the same pose and spun the same way.
// A box of three different sides spun off its axes shows the gyroscopic term: its spin drifts.
TEST_F(BodyTest, AFormerlyFrozenBodyMovesExactlyAsOneThatNeverWas) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1, 0.5f, 0.2f));
    GameObject& held = object("Held", {0, 10, 0});
    box(held, {1, 2, 3});
    auto& heldBody = body(held);
    heldBody.setConstraints(RigidbodyConstraints::FreezeAll);
    for (int i = 0; i < 20; ++i) {
        const float k = static_cast<float>(i);
        held.setPositionAndRotation({0.1f * k, 10, 0}, glm::angleAxis(0.05f * k, axis));
        steps(1);
    }
    const glm::quat start = glm::angleAxis(0.4f, axis);
    // One more step while still frozen brings the held body to the shared pose, so the jump from
    // its last place is over before it is let go.
    held.setPositionAndRotation({0, 10, 0}, start);
    steps(1);
    GameObject& fresh = object("Fresh", {0, 0, 0});
    // The bodies are 50 units apart so they cannot meet. That is also why only y, and not the
    // whole position, is compared below.
    fresh.setPositionAndRotation({50, 10, 0}, start);
    box(fresh, {1, 2, 3});
    auto& freshBody = body(fresh);
    heldBody.setConstraints(RigidbodyConstraints::None);
    const glm::vec3 spin(2, 5, 1);
    // The spin is set after the release, because a fully frozen body reads no angular velocity.
    heldBody.setAngularVelocity(spin);
    freshBody.setAngularVelocity(spin);
    for (int i = 0; i < 60; ++i) {
        steps(1);
        ASSERT_EQ(held.rotation(), fresh.rotation()) << "step " << i;
        ASSERT_EQ(heldBody.angularVelocity(), freshBody.angularVelocity()) << "step " << i;
        ASSERT_EQ(heldBody.velocity(), freshBody.velocity()) << "step " << i;
        ASSERT_EQ(held.position().y, fresh.position().y) << "step " << i;
    }
    EXPECT_LT(held.position().y, 9.f);
    // Guards the comparison itself: if the spin stayed constant, the two bodies would agree
    // without the gyroscopic term ever being tested.
    EXPECT_GT(glm::distance(heldBody.angularVelocity(), spin), 0.1f);
}

// What the game's explosion prop does on its first frame.
void explode(const glm::vec3& at, float power, float radius) {
    for (Collider* c : Physics::OverlapSphere(at, radius)) {
        // A collider may have no body, so the pointer is checked before the push. The layer is
        // that of the collider's own object.
        Rigidbody* rb = c->attachedRigidbody();
        if (c->gameObject().layer() == 14 && rb) {
            rb->AddExplosionForce(power, at, radius, 0.f);
        }
    }
}

TEST_F(BodyTest, ExplosionPushesLayer14BodiesInItsRadiusOnly) {
    const glm::vec3 centre(0, 0, 0);
    // The pieces have gravity switched off, so whatever velocity they end up with comes from the
    // explosion.
    auto piece = [&](const char* name, const glm::vec3& p, int layer) -> Rigidbody& {
        GameObject& o = object(name, p, nullptr, layer);
        sphere(o, 0.25f);
        return body(o, false, false);
    };
    Rigidbody& near = piece("Near", {2, 0, 0}, 14);
    Rigidbody& far = piece("Far", {0, 0, 4}, 14);
    Rigidbody& outside = piece("Outside", {0, 6, 0}, 14);
    Rigidbody& otherLayer = piece("Other", {-2, 0, 0}, 0);
    steps(1);

    explode(centre, 90.f, 5.f);
    steps(1);
    // A force acts for one step: dv = F / m * dt, falling off linearly to the radius.
    EXPECT_NEAR(near.velocity().x, 90.f * (1.f - 2.f / 5.f) * 0.02f, 1e-3f);
    EXPECT_NEAR(glm::length(near.velocity()), near.velocity().x, 1e-4f);
    // The fall-off is measured to the body's centre: 4 of 5 units leaves a fifth of the force, 90
    // * 0.2 * 0.02 = 0.36.
    EXPECT_NEAR(far.velocity().z, 90.f * (1.f - 4.f / 5.f) * 0.02f, 1e-3f);
    EXPECT_EQ(outside.velocity(), glm::vec3(0.f));
    // This piece is as near as the first one, so only its layer can have kept it still.
    EXPECT_EQ(otherLayer.velocity(), glm::vec3(0.f));
}

TEST_F(BodyTest, UpwardsModifierLiftsFromBelowTheCentre) {
    GameObject& o = object("Piece", {3, 0, 0});
    sphere(o, 0.25f);
    auto& rb = body(o, false, false);
    // An impulse changes the velocity at once, so it is read below without a step in between.
    rb.AddExplosionForce(100.f, {0, 0, 0}, 10.f, 3.f, ForceMode::Impulse);
    glm::vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, v.y, 1e-4f); // pushed from (0, -3, 0): 45 degrees up
    // The strength falls off with the distance to the real centre, 1 - 3 / 10 = 0.7. The lowered
    // centre, 4.24 units away, sets only the direction.
    EXPECT_NEAR(glm::length(v), 100.f * 0.7f, 1e-3f);
}

TEST_F(BodyTest, GameCodeTeleportsDynamicBodiesAndDrivesKinematicOnes) {
    ground();
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    steps(5);
    crate.setPosition({10, 3, 0});
    steps(1);
    EXPECT_NEAR(crate.position().x, 10.f, 1e-4f);
    EXPECT_LT(crate.position().y, 3.f);

    // A kinematic pusher sweeping through the crate shoves it along and is not pushed back.
    GameObject& pusher = object("Pusher", {7, 0.5f, 0});
    box(pusher, {1, 1, 1});
    body(pusher, true);
    steps(30);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 take the pusher from 7 to 10. The unit boxes meet when it reaches 9,
        // after 40 moves, and the remaining 20 shove the crate from 10 to about 11.
        pusher.Translate({0.05f, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher.position().x, 10.f, 1e-4f);
    EXPECT_NEAR(pusher.position().y, 0.5f, 1e-5f);
    EXPECT_GT(crate.position().x, 10.9f);
}

TEST(BodyDeterminism, SameSceneGivesTheSamePositionsStepForStep) {
    // Each run builds and drops its own engine and world, so the second cannot inherit anything
    // from the first.
    auto run = [](std::vector<glm::vec3>& out) {
        Engine e;
        e.addSubsystem(std::make_unique<PhysicsWorld>());
        GameObject& g = e.activeScene().CreateObject("Ground");
        g.setPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().setSize({20, 1, 20});
        std::vector<GameObject*> pile;
        for (int i = 0; i < 12; ++i) {
            GameObject& o = e.activeScene().CreateObject("Box");
            // Box 4, for example, starts at (0.3, 4.8, 0) turned by 68 degrees. The uneven offsets
            // and turns make the pile topple into many contacts, where a change in solving order
            // would show.
            o.setPosition({0.3f * static_cast<float>(i % 3), 0.6f + 1.05f * static_cast<float>(i),
                           0.2f * static_cast<float>(i % 2)});
            o.setEulerAngles({0, 17.f * static_cast<float>(i), 0});
            o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>();
            pile.push_back(&o);
        }
        for (int s = 0; s < 120; ++s) {
            e.step(Engine::kFixedDeltaTime);
            for (GameObject* o : pile) {
                out.push_back(o->position());
            }
        }
    };
    std::vector<glm::vec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Samples are stored step by step, 12 boxes each, so sample 100 is box 4 of step 8,
        // counting from 0. There is no tolerance, as tiny differences in a pile grow with every
        // step.
        ASSERT_EQ(first[i], second[i]) << "sample " << i;
    }
}

TEST(BodyWithoutWorld, AWorldAddedLaterTakesInWhatIsThere) {
    Engine engine;
    GameObject& o = engine.activeScene().CreateObject("Early");
    o.setPosition({0, 2, 0});
    o.AddComponent<SphereCollider>();
    o.AddComponent<Rigidbody>();
    engine.addSubsystem(std::make_unique<PhysicsWorld>());
    RaycastHit hit;
    // The ray is cast before any step has run, so adding the world must by itself have registered
    // the collider and body made earlier.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f, ~0, hit));
    EXPECT_EQ(hit.rigidbody, o.GetComponent<Rigidbody>());
    engine.step(0.1f);
    EXPECT_LT(o.position().y, 2.f);
}

TEST(BodyWithoutWorld, EverythingIsAQuietNoOp) {
    Engine engine;
    GameObject& o = engine.activeScene().CreateObject("Lonely");
    auto& c = o.AddComponent<SphereCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.setVelocity({1, 2, 3});
    rb.AddForce({100, 0, 0});
    rb.AddExplosionForce(10, {0, 0, 0}, 5);
    rb.setConstraints(RigidbodyConstraints::FreezeAll);
    c.setRadius(2.f);
    engine.step(0.1f);
    // Without a world the body still stores the velocity it was given. The force, explosion and
    // freeze leave it unchanged, and the step does not move the object.
    EXPECT_EQ(rb.velocity(), glm::vec3(1, 2, 3));
    EXPECT_EQ(o.position(), glm::vec3(0.f));
    // The link from collider to body is found without a world, while the queries below simply
    // report nothing.
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f, ~0, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 3.f).empty());
    EXPECT_EQ(Physics::gravity(), Physics::kDefaultGravity);
}

} // namespace
} // namespace physics_test
