#include "PhysicsFixture.hpp"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, TriggerEntryFiresOncePerEntryOnBothSides) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& visitor = object("Visitor", {-5, 0, 0});
    sphere(visitor, 0.5f);
    body(visitor, true);
    auto& visitorLog = visitor.AddComponent<ContactLog>();

    auto walkTo = [&](float x) {
        while (std::fabs(visitor.position().x - x) > 1e-4f) {
            float dx = std::clamp(x - visitor.position().x, -0.1f, 0.1f);
            visitor.Translate({dx, 0, 0});
            steps(1);
        }
        steps(5); // stays where it is
    };
    walkTo(0.f);
    EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Visitor"});
    EXPECT_EQ(visitorLog.triggers, std::vector<std::string>{"Zone"});
    walkTo(0.4f); // moving about inside is no new entry
    EXPECT_EQ(zoneLog.triggers.size(), 1u);
    walkTo(5.f);
    walkTo(0.f);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
    EXPECT_EQ(visitorLog.triggers.size(), 2u);
    EXPECT_TRUE(zoneLog.collisions.empty());
}

TEST_F(ContactTest, SwitchedOffColliderGetsNoEntryAndSwitchingItOnEntersAgain) {
    GameObject& zone = object("Zone", {0, 0, 0});
    auto& trigger = box(zone, {2, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& ball = object("Ball", {0, 0, 0});
    sphere(ball, 0.5f);
    auto& rb = body(ball, false, false);
    steps(2);
    ASSERT_EQ(zoneLog.triggers.size(), 1u);

    rb.Sleep(); // a body at rest is still met by a collider switched on around it
    trigger.setEnabled(false);
    steps(5);
    EXPECT_EQ(zoneLog.triggers.size(), 1u);
    trigger.setEnabled(true);
    steps(2);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);

    // Hiding an object switches its colliders off too.
    ball.SetActive(false);
    steps(2);
    ball.SetActive(true);
    steps(2);
    EXPECT_EQ(zoneLog.triggers.size(), 3u);
}

TEST_F(ContactTest, ASolidTurnedTriggerIsEnteredAsATrigger) {
    GameObject& gate = object("Gate", {0, -0.5f, 0});
    auto& door = box(gate, {4, 1, 4});
    GameObject& head = object("Head", {0, 0.5f, 0});
    sphere(head, 0.5f);
    body(head);
    auto& headLog = head.AddComponent<ContactLog>();
    steps(30);
    ASSERT_EQ(headLog.collisions.size(), 1u);
    ASSERT_TRUE(headLog.triggers.empty());
    door.setIsTrigger(true);
    steps(2);
    EXPECT_EQ(headLog.triggers, std::vector<std::string>{"Gate"});
    steps(30);
    EXPECT_LT(head.position().y, -1.f); // it passes into the gate now
}

TEST_F(ContactTest, CollisionEntryCarriesTheOtherObjectPointNormalAndSpeed) {
    GameObject& floor = ground();
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& ball = object("Ball", {1, 2, 0});
    sphere(ball, 0.5f);
    body(ball);
    auto& ballLog = ball.AddComponent<ContactLog>();
    steps(60);

    ASSERT_EQ(ballLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& hit = ballLog.collisions[0];
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_NEAR(hit.point.x, 1.f, 0.05f);
    EXPECT_NEAR(hit.point.y, 0.f, 0.05f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);   // out of the floor, towards the ball
    EXPECT_LT(hit.relativeVelocity.y, -4.f); // fell about 1.5 units
    EXPECT_EQ(floorLog.collisions[0].gameObject, &ball);
    EXPECT_NEAR(floorLog.collisions[0].normal.y, -1.f, 1e-3f);
    EXPECT_GT(floorLog.collisions[0].relativeVelocity.y, 4.f);
}

TEST_F(ContactTest, WhoGetsEntries) {
    // kind: 0 static, 1 kinematic, 2 dynamic. Two overlapping boxes, side A optionally a trigger.
    struct Case {
        int a, b;
        bool aTrigger;
        bool entry;
    };
    const Case cases[] = {
        {0, 0, false, false}, {0, 0, true, false}, {1, 0, false, false}, {1, 1, false, false},
        {2, 0, false, true},  {2, 1, false, true}, {2, 2, false, true},  {0, 1, true, true},
        {1, 1, true, true},   {0, 2, true, true},  {2, 0, true, true},   {1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.aTrigger);
        auto make = [&](const char* name, int kind, bool trigger, float x) -> ContactLog& {
            GameObject& o = object(name, {x, 0, 0});
            box(o, {1, 1, 1}, trigger);
            if (kind > 0) {
                body(o, kind == 1, false);
            }
            return o.AddComponent<ContactLog>();
        };
        ContactLog& a = make("A", c.a, c.aTrigger, 0.f);
        ContactLog& b = make("B", c.b, false, 0.6f);
        steps(2);
        const std::size_t entries = a.triggers.size() + a.collisions.size();
        EXPECT_EQ(entries, c.entry ? 1u : 0u);
        EXPECT_EQ(b.triggers.size() + b.collisions.size(), entries);
        EXPECT_EQ(a.triggers.size(), c.entry && c.aTrigger ? 1u : 0u);
        engine.Destroy(a.gameObject());
        engine.Destroy(b.gameObject());
        steps(1);
    }
}

TEST_F(ContactTest, EntryReachesTheColliderObjectAndItsBodyObject) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    GameObject& snake = object("Snake", {0, 0, 0});
    body(snake, true);
    auto& snakeLog = snake.AddComponent<ContactLog>();
    GameObject& head = object("Head", {0, 0, 0}, &snake);
    sphere(head, 0.5f);
    auto& headLog = head.AddComponent<ContactLog>();
    steps(2);
    EXPECT_EQ(headLog.triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(snakeLog.triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(headLog.collisions.size() + snakeLog.collisions.size(), 0u);
}

TEST_F(ContactTest, EntriesComeInRegistrationOrder) {
    std::vector<std::string> order;
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {10, 2, 2}, true);
    zone.AddComponent<ContactLog>().onTrigger = [&](GameObject& o) { order.push_back(o.name()); };
    for (const char* name : {"C", "A", "B"}) {
        GameObject& o = object(name, {0, 20, 0});
        sphere(o, 0.5f);
        body(o, true);
    }
    // Moved in a different order than they were made.
    for (const char* name : {"B", "C", "A"}) {
        engine.activeScene().Find(name)->setPosition({0, 0, 0});
    }
    steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(ContactTest, RemovingOrHidingObjectsInsideTheirCallbacksIsSafe) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {4, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    // The food's pair comes first: the food removes itself and hides the zone, which then
    // misses its turn in the bomb's pair.
    GameObject& food = object("Food", {-1, 0, 0});
    sphere(food, 0.3f);
    body(food, true);
    int foodEntries = 0;
    food.AddComponent<ContactLog>().onTrigger = [&](GameObject&) {
        ++foodEntries;
        engine.Destroy(food);
        zone.SetActive(false);
    };
    GameObject& bomb = object("Bomb", {1, 0, 0});
    sphere(bomb, 0.3f);
    body(bomb, true);
    auto& bombLog = bomb.AddComponent<ContactLog>();
    steps(1); // the food is gone after this frame
    EXPECT_EQ(foodEntries, 1);
    EXPECT_EQ(bombLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Food"});
    steps(3);
    zone.SetActive(true);
    steps(2);
    EXPECT_EQ(zoneLog.triggers, (std::vector<std::string>{"Food", "Bomb"}));
}

TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
    Physics::IgnoreLayerCollision(11, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 11));
    GameObject& floor = ground(11);
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& ghost = object("Ghost", {0, 1, 0}, nullptr, 9);
    sphere(ghost, 0.5f);
    body(ghost);
    GameObject& ball = object("Ball", {3, 1, 0}, nullptr, 8);
    sphere(ball, 0.5f);
    body(ball);
    steps(50);
    EXPECT_LT(ghost.position().y, -2.f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.05f);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions[0].gameObject, &ball);
}

// A collider moved to another layer meets what its new layer meets from the next step, whether
// it is a body's or a piece of level geometry: a ball resting on the floor drops through once
// either of them moves to a layer the other's ignores, and a ball dropping through is caught
// once that one moves back.
TEST_F(ContactTest, ALayerChangeTakesEffectAtOnce) {
    constexpr int kFloor = 11;
    constexpr int kBall = 8;
    constexpr int kFloorApart = 10; // the ball's layer ignores it
    constexpr int kBallApart = 9;   // the floor's layer ignores it
    Physics::IgnoreLayerCollision(kFloor, kBallApart);
    Physics::IgnoreLayerCollision(kBall, kFloorApart);
    struct Case {
        bool floorChanges; // else the ball does
        bool startsMet;
    };
    for (const Case c :
         {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << c.floorChanges << c.startsMet);
        const int floorApart = c.floorChanges ? kFloorApart : kFloor;
        const int ballApart = c.floorChanges ? kBall : kBallApart;
        GameObject& floor =
            object("Floor", {0, -0.5f, 0}, nullptr, c.startsMet ? kFloor : floorApart);
        box(floor, {10, 1, 10});
        GameObject& ball = object("Ball", {0, c.startsMet ? 0.5f : 3.f, 0}, nullptr,
                                  c.startsMet ? kBall : ballApart);
        sphere(ball, 0.5f);
        body(ball);
        steps(c.startsMet ? 30 : 10);
        if (c.startsMet) {
            EXPECT_NEAR(ball.position().y, 0.5f, 0.05f); // resting
        } else {
            EXPECT_LT(ball.position().y, 2.9f); // falling
        }
        GameObject& changed = c.floorChanges ? floor : ball;
        if (c.startsMet) {
            changed.setLayer(c.floorChanges ? floorApart : ballApart);
        } else {
            changed.setLayer(c.floorChanges ? kFloor : kBall);
        }
        steps(40);
        if (c.startsMet) {
            EXPECT_LT(ball.position().y, -1.f);
        } else {
            EXPECT_NEAR(ball.position().y, 0.5f, 0.05f);
        }
        engine.Destroy(floor);
        engine.Destroy(ball);
        steps(1);
    }
    Physics::IgnoreLayerCollision(kFloor, kBallApart, false);
    Physics::IgnoreLayerCollision(kBall, kFloorApart, false);
}

TEST_F(ContactTest, LeavingTheSceneLeavesNothingBehind) {
    engine.setBuildList({"a", "b"}, [](int index, Scene& scene, std::string&) {
        GameObject& g = scene.CreateObject("Ground");
        g.setPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().setSize({10, 1, 10});
        for (int i = 0; i < 5; ++i) {
            GameObject& o = scene.CreateObject("Crate");
            o.setPosition({static_cast<float>(i), 0.4f + static_cast<float>(index), 0});
            o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>();
            o.AddComponent<ContactLog>();
            GameObject& t = scene.CreateObject("Sensor", &o);
            t.AddComponent<SphereCollider>().setIsTrigger(true);
        }
        return true;
    });
    ASSERT_TRUE(engine.loadNow(0));
    steps(10);
    ASSERT_TRUE(engine.loadNow(1));
    steps(30);
    int colliders = 0;
    world.forEachCollider([&](const Collider&) { ++colliders; });
    EXPECT_EQ(colliders, 11);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f, ~0, hit));
    EXPECT_EQ(hit.gameObject->name(), "Crate");
}

// A body frozen on every axis resting on level geometry, as the snake's body balls do: it
// enters once and stays touching while neither moves, leaves when either moves away and enters
// again when they meet again, whichever of the two moved and however little.
TEST_F(ContactTest, RestingPairsFollowEveryMoveOfEitherSide) {
    GameObject& floor = object("Floor", {0, -0.5f, 0}, nullptr, 11);
    box(floor, {4, 1, 4});
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& ball = object("Ball", {0, 0.3f, 0});
    SphereCollider& shape = sphere(ball, 0.3f);
    body(ball, false, false).setConstraints(RigidbodyConstraints::FreezeAll);
    auto& ballLog = ball.AddComponent<ContactLog>();
    steps(20);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    struct Move {
        std::function<void()> apply;
        std::size_t entries; // collision entries the ball has had by then
    };
    // Small moves, so the two stay neighbours for the broadphase throughout.
    const Move moves[] = {
        {[&] {
             floor.setPosition({0, -0.53f, 0});
         },
         1}, // the floor drops a little away
        {[&] {
             floor.setPosition({0, -0.5f, 0});
         },
         2}, // and comes back
        {[&] {
             ball.setPosition({0, 0.33f, 0});
         },
         2}, // the ball lifts off
        {[&] {
             ball.setPosition({0, 0.29f, 0});
         },
         3},                                  // and sinks back in
        {[&] { shape.setRadius(0.26f); }, 3}, // shrinks clear of the floor
        {[&] { shape.setRadius(0.3f); }, 4},  // and grows into it again
        {[&] {
             floor.setPosition({0, -0.5f, 0.0001f});
         },
         4}, // a nudge keeps them touching
    };
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(i);
        moves[i].apply();
        steps(10);
        EXPECT_EQ(ballLog.collisions.size(), moves[i].entries);
        EXPECT_EQ(floorLog.collisions.size(), moves[i].entries);
    }
    EXPECT_EQ(ball.position(), glm::vec3(0, 0.29f, 0)); // frozen: the floor never pushed it
}

// Freezing some axes of a body leaves it meeting what it runs into along the free ones, and a
// body that falls onto a fully frozen one comes to rest on it.
TEST_F(ContactTest, FrozenAxesStillMeetWhatTheyRunIntoOnTheFreeOnes) {
    GameObject& wall = object("Wall", {3, 0, 0});
    box(wall, {1, 4, 4});
    GameObject& runner = object("Runner", {0, 0, 0});
    sphere(runner, 0.5f);
    auto& rb = body(runner, false, false);
    rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    GameObject& plinth = object("Plinth", {0, 0, 5});
    box(plinth, {1, 1, 1});
    body(plinth, false, false).setConstraints(RigidbodyConstraints::FreezeAll);
    GameObject& ball = object("Ball", {0, 2, 5});
    sphere(ball, 0.25f);
    body(ball);
    for (int i = 0; i < 120; ++i) {
        rb.setVelocity({4, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(runner.position().x, 2.f, 0.05f); // against the wall's face at 2.5
    EXPECT_NEAR(ball.position().y, 0.75f, 0.05f); // on top of the plinth
    EXPECT_EQ(plinth.position(), glm::vec3(0, 0, 5));
}

// The snake's body: segments frozen on every axis that game code moves a little further every
// frame. Each enters a hazard trigger and a solid post once, in the step it reaches them, in the
// order they arrive, and passes through both (nothing can push either side).
TEST_F(ContactTest, FullyFrozenSegmentsMovedByGameCodeEnterWhatTheyReach) {
    constexpr float kRadius = 0.27f;
    constexpr float kStride = 0.05f;
    GameObject& hazard = object("Hazard", {4, 0.6f, 0});
    box(hazard, {0.5f, 1, 2}, true);
    auto& hazardLog = hazard.AddComponent<ContactLog>();
    GameObject& post = object("Post", {8, 0.6f, 0});
    box(post, {0.5f, 1, 2});
    auto& postLog = post.AddComponent<ContactLog>();
    std::vector<GameObject*> segments;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 6; ++i) {
        GameObject& s = object("Segment" + std::to_string(i),
                               {-0.6f * static_cast<float>(i), 0.6f, 0}, nullptr, 8);
        sphere(s, kRadius);
        body(s, false, false).setConstraints(RigidbodyConstraints::FreezeAll);
        ContactLog& log = s.AddComponent<ContactLog>();
        // Where the segment stood when it entered: it had just reached the face it entered by.
        log.onTrigger = [&s](GameObject&) {
            EXPECT_GE(s.position().x + kRadius, 3.75f - 1e-3f);
            EXPECT_LT(s.position().x - kStride + kRadius, 3.75f);
        };
        log.onCollision = [&s](const Collision& c) {
            EXPECT_EQ(c.relativeVelocity, glm::vec3(0.f));
            EXPECT_GT(s.position().x + kRadius, 7.75f - 0.05f);
            EXPECT_LT(s.position().x - kStride + kRadius, 7.75f);
        };
        segments.push_back(&s);
        logs.push_back(&log);
    }
    for (int frame = 0; frame < 300; ++frame) {
        for (GameObject* s : segments) {
            s->Translate({kStride, 0, 0});
        }
        steps(1);
    }
    std::vector<std::string> order;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logs[i]->triggers, std::vector<std::string>{"Hazard"});
        ASSERT_EQ(logs[i]->collisions.size(), 1u);
        EXPECT_EQ(logs[i]->collisions[0].gameObject, &post);
        EXPECT_GT(segments[i]->position().x, 9.f);
        order.push_back(segments[i]->name());
    }
    EXPECT_EQ(hazardLog.triggers, order);
    ASSERT_EQ(postLog.collisions.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(postLog.collisions[i].gameObject, segments[i]);
    }
}

// More touching pairs than Bullet keeps pooled room for: every one is tracked all the same.
TEST_F(ContactTest, HundredsOfRestingPairsAllEnterOnce) {
    GameObject& floor = object("Floor", {0, -0.5f, 0}, nullptr, 11);
    box(floor, {60, 1, 60});
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 600; ++i) {
        GameObject& o = object("Ball", {-25.f + 2.f * static_cast<float>(i % 25), 0.2f,
                                        -25.f + 2.f * static_cast<float>(i / 25)});
        sphere(o, 0.25f);
        body(o, false, false).setConstraints(RigidbodyConstraints::FreezeAll);
        logs.push_back(&o.AddComponent<ContactLog>());
    }
    steps(5);
    for (const ContactLog* log : logs) {
        ASSERT_EQ(log->collisions.size(), 1u);
        EXPECT_EQ(log->collisions[0].gameObject, &floor);
    }
}

// Pairs whose contacts move nothing (a body frozen on every axis against level geometry, or a
// trigger) are worked on only while someone on either side hears them; wherever the listener
// sits, its entries come through the step and the layer matrix as before.
TEST_F(ContactTest, InertPairsStillReachTheirListeners) {
    enum class Ear { Ball, BodyObject, Floor, None };
    struct Case {
        Ear ear;
        bool trigger;       // the ball's collider is a trigger
        bool layersIgnored; // the layer matrix keeps the two apart
    };
    const Case cases[] = {
        {Ear::Ball, false, false}, {Ear::BodyObject, false, false}, {Ear::Floor, false, false},
        {Ear::Ball, true, false},  {Ear::BodyObject, true, false},  {Ear::Floor, true, false},
        {Ear::Ball, false, true},  {Ear::Floor, true, true},        {Ear::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ear) << c.trigger << c.layersIgnored);
        Physics::IgnoreLayerCollision(11, 8, c.layersIgnored);
        GameObject& floor = object("Floor", {0, -0.5f, 0}, nullptr, 11);
        box(floor, {4, 1, 4});
        GameObject& rig = object("Rig", {0, 0.3f, 0}, nullptr, 8);
        body(rig, false, false).setConstraints(RigidbodyConstraints::FreezeAll);
        GameObject& ball = object("Ball", {0, 0.3f, 0}, &rig, 8);
        sphere(ball, 0.3f, c.trigger);
        GameObject* ear = c.ear == Ear::Ball         ? &ball
                          : c.ear == Ear::BodyObject ? &rig
                          : c.ear == Ear::Floor      ? &floor
                                                     : nullptr;
        ContactLog* log = ear ? &ear->AddComponent<ContactLog>() : nullptr;
        const std::size_t expected = c.layersIgnored ? 0u : 1u;
        auto entries = [&] { return log->triggers.size() + log->collisions.size(); };
        steps(10);
        if (log) {
            EXPECT_EQ(entries(), expected);
        }
        // Off and back on the floor (close enough to stay neighbours for the broadphase): one
        // more entry, however long it rested before.
        rig.setPosition({0, 0.33f, 0});
        steps(10);
        rig.setPosition({0, 0.3f, 0});
        steps(10);
        if (log) {
            EXPECT_EQ(entries(), 2 * expected);
            EXPECT_EQ(c.trigger ? log->collisions.size() : log->triggers.size(), 0u);
        } else {
            // Heard from now on: resting where it is, the pair enters again only when the two
            // meet again.
            log = &ball.AddComponent<ContactLog>();
            steps(10);
            EXPECT_EQ(entries(), 0u);
            rig.setPosition({0, 0.33f, 0});
            steps(10);
            rig.setPosition({0, 0.3f, 0});
            steps(10);
            EXPECT_EQ(entries(), 1u);
        }
        engine.Destroy(floor);
        engine.Destroy(rig);
        steps(1);
    }
    Physics::IgnoreLayerCollision(11, 8, false);
}

} // namespace
} // namespace physics_test
