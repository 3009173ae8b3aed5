#include "PhysicsFixture.hpp"

#include "platform/core/Random.hpp"
#include "platform/physics/MeshCollider.hpp"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

class QueryTest : public PhysicsFixture {
protected:
    // A row of things along +x at y = 0: a box on layer 11, a sphere on layer 12, a capsule
    // on layer 13 and a trigger box on layer 12.
    void SetUp() override {
        GameObject& wall = object("Wall", {3, 0, 0}, nullptr, 11);
        box(wall, {1, 4, 4});
        GameObject& ball = object("Ball", {6, 0, 0}, nullptr, 12);
        sphere(ball, 1.f);
        GameObject& pole = object("Pole", {9, 0, 0}, nullptr, 13);
        pole.AddComponent<CapsuleCollider>().setRadius(0.5f);
        GameObject& zone = object("Zone", {1, 0, 0}, nullptr, 12);
        box(zone, {0.5f, 4, 4}, true);
    }
};

TEST_F(QueryTest, RaysRespectMasksDistanceTriggersAndOrder) {
    struct Case {
        const char* what;
        int mask;
        float maxDistance;
        bool triggers;
        const char* first; // null: no hit
        float distance;
    };
    const int all = ~0;
    const Case cases[] = {
        {"nearest solid", all, 100.f, false, "Wall", 2.5f},
        {"trigger when asked", all, 100.f, true, "Zone", 0.75f},
        {"mask skips the wall", 1 << 12, 100.f, false, "Ball", 5.f},
        {"mask skips all but the pole", 1 << 13, 100.f, false, "Pole", 8.5f},
        {"too short", all, 2.4f, false, nullptr, 0.f},
        {"just long enough", all, 2.6f, false, "Wall", 2.5f},
        {"empty mask", 0, 100.f, true, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.first != nullptr);
        if (got) {
            EXPECT_EQ(hit.gameObject->name(), c.first);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            EXPECT_NEAR(hit.point.x, c.distance, 1e-4f);
            EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
        }
    }
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100.f, ~0, true)) {
        names.push_back(h.gameObject->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Wall", "Ball", "Pole"}));
}

TEST_F(QueryTest, ARayStartingInsideAColliderDoesNotSeeIt) {
    RaycastHit hit;
    for (glm::vec3 inside : {glm::vec3(3, 0, 0), glm::vec3(6, 0.5f, 0), glm::vec3(9, 0.7f, 0)}) {
        ASSERT_TRUE(Physics::Raycast(inside, {0, 0, 1}, 100.f, ~0, hit) == false);
    }
    // From inside the ball looking along +x, the pole is the first thing outside.
    ASSERT_TRUE(Physics::Raycast({6, 0, 0}, {1, 0, 0}, 100.f, ~0, hit));
    EXPECT_EQ(hit.gameObject->name(), "Pole");
}

TEST_F(QueryTest, CastsSeeTransformsWrittenThisFrame) {
    GameObject& wall = *engine.activeScene().Find("Wall");
    RaycastHit hit;
    wall.setPosition({3, 0, 20});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.f, 1 << 11, hit));
    wall.setPosition({1.5f, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.f, 1 << 11, hit));
    EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
    wall.setLocalScale({1, 1, 1.5f}); // rebuilt shape, same frame
    EXPECT_TRUE(Physics::Raycast({1.5f, 0, 3.5f}, {0, 0, -1}, 1.f, 1 << 11, hit));
    // A collider that appears mid-frame is seen at once, and so is a layer change.
    GameObject& post = object("Post", {0, 0, 5}, nullptr, 4);
    box(post, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f, 1 << 4, hit));
    EXPECT_EQ(hit.gameObject, &post);
    post.setLayer(5);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f, 1 << 4, hit));
}

TEST_F(QueryTest, ChildCollidersOfABodyReportTheirOwnObjectAndTheBody) {
    GameObject& snake = object("Snake", {0, 10, 0}, nullptr, 7);
    auto& rb = body(snake, true);
    GameObject& a = object("SegA", {0, 10, 2}, &snake, 7);
    box(a, {1, 1, 1});
    GameObject& b = object("SegB", {0, 10, 4}, &snake, 8);
    sphere(b, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, -5}, {0, 0, 1}, 20.f, 1 << 8, hit));
    EXPECT_EQ(hit.gameObject, &b);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 10, -5}, {0, 0, 1}, 20.f, ~0, hit));
    EXPECT_EQ(hit.gameObject, &a);
    auto all = Physics::RaycastAll({0, 10, -5}, {0, 0, 1}, 20.f, (1 << 7) | (1 << 8));
    ASSERT_EQ(all.size(), 2u); // the body is listed under both layers, its colliders once
    EXPECT_EQ(all[0].gameObject, &a);
    EXPECT_EQ(all[1].gameObject, &b);
    // Moving the body moves its children's shapes with it.
    snake.setPosition({0, 20, 0});
    EXPECT_FALSE(Physics::Raycast({0, 10, -5}, {0, 0, 1}, 20.f, ~0, hit));
    ASSERT_TRUE(Physics::Raycast({0, 20, -5}, {0, 0, 1}, 20.f, ~0, hit));
    EXPECT_EQ(hit.gameObject, &a);
}

TEST_F(QueryTest, CrowdedLayersGiveTheSameAnswersAsSparseOnes) {
    // Few colliders are tested one by one, many through the broadphase: same results.
    for (int i = 0; i < 300; ++i) {
        GameObject& o = object("Crowd", {20.f + 2.f * static_cast<float>(i), 0, 30}, nullptr, 20);
        sphere(o, 0.5f);
        if (i < 10) {
            sphere(object("Few", o.position(), nullptr, 21), 0.5f);
        }
    }
    for (int layer : {20, 21}) {
        SCOPED_TRACE(layer);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 30}, {1, 0, 0}, 100.f, 1 << layer, hit));
        EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
        EXPECT_FALSE(Physics::Raycast({0, 0, 30}, {1, 0, 0}, 19.f, 1 << layer, hit));
        ASSERT_TRUE(Physics::Raycast({24.2f, 3, 30.2f}, {0, -1, 0}, 5.f, 1 << layer, hit));
        EXPECT_NEAR(hit.point.y, std::sqrt(0.25f - 0.08f), 1e-4f);
        auto all = Physics::RaycastAll({0, 0, 30}, {1, 0, 0}, 38.f, 1 << layer);
        ASSERT_EQ(all.size(), 10u);
        for (std::size_t i = 1; i < all.size(); ++i) {
            EXPECT_LT(all[i - 1].distance, all[i].distance);
        }
    }
}

TEST_F(QueryTest, OverlapSphereFindsEverythingTouchingIt) {
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->gameObject().name());
        }
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({6, 0, 0}, 0.2f)), std::vector<std::string>{"Ball"});
    EXPECT_EQ(names(Physics::OverlapSphere({4.5f, 0, 0}, 1.1f)),
              (std::vector<std::string>{"Wall", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({4.5f, 0, 0}, 0.4f)), std::vector<std::string>{});
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 50.f, 1 << 12, true)),
              (std::vector<std::string>{"Ball", "Zone"}));
}

TEST_F(QueryTest, SphereCastAndMeshGround) {
    GameObject& floor = object("Floor", {0, -3, 0}, nullptr, 11);
    floor.AddComponent<MeshCollider>().setMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 5}, {0, -1, 0}, 20.f, 1 << 11, hit));
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
    // A ball of 0.5 passing 1 unit beside the ball of radius 1 meets it when their centres are
    // 1.5 apart.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 1}, 0.5f, {1, 0, 0}, hit, 20.f, 1 << 12));
    EXPECT_EQ(hit.gameObject->name(), "Ball");
    EXPECT_NEAR(hit.distance, 6.f - std::sqrt(1.25f), 0.01f);
}

// The same ray cast again after a change that is no transform write by game code still sees
// the change: a body moved by a physics step, a collider grown, turned trigger, switched off or
// added, and casts on other layers. So it does whether the change waits for the next cast, or
// a cast on other layers or a push of another body (which bring the world up to date) comes in
// between.
TEST_F(QueryTest, RepeatedRaysSeeChangesThatAreNoWrites) {
    enum class Change { Step, Grow, Trigger, SwitchOff, Add, OtherLayers };
    enum class Between { Nothing, CastElsewhere, Push };
    struct Case {
        Change change;
        bool before, after;         // whether the ray hits
        bool nearBefore, nearAfter; // whether anything is within reach of the ball's centre
    };
    const Case cases[] = {
        {Change::Step, true, false, true, false},   {Change::Grow, false, true, false, true},
        {Change::Trigger, true, false, true, true}, {Change::SwitchOff, true, false, true, false},
        {Change::Add, false, true, false, true},    {Change::OtherLayers, true, true, true, true},
    };
    constexpr int kLayer = 22;
    constexpr int kCrowded = 28;
    const glm::vec3 from(0, 1, 50);
    const glm::vec3 dir(1, 0, 0);
    for (const Case& c : cases) {
        for (Between between : {Between::Nothing, Between::CastElsewhere, Between::Push}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(c.change) << " " << static_cast<int>(between));
            GameObject& ball = object("Ball", {5, 1, 50}, nullptr, kLayer);
            SphereCollider& collider = sphere(ball, c.change == Change::Grow ? 0.2f : 0.5f);
            if (c.change == Change::Step) {
                body(ball);
            }
            if (c.change == Change::Grow) {
                ball.setPosition({5, 1.6f, 50});
            }
            if (c.change == Change::Add) {
                collider.setEnabled(false);
            }
            // Other layers, each with a ball of its own off the ray, a crowded one, and a
            // crate far away to push.
            std::vector<GameObject*> others;
            for (int layer = 23; layer < 27; ++layer) {
                GameObject& o = object("Other", {5, 1, 60}, nullptr, layer);
                sphere(o, 0.5f);
                others.push_back(&o);
            }
            for (int i = 0; c.change == Change::OtherLayers && i < 300; ++i) {
                GameObject& o = object(
                    "Crowd", {static_cast<float>(i % 20), 1, 70.f + static_cast<float>(i / 20)},
                    nullptr, kCrowded);
                sphere(o, 0.3f);
                others.push_back(&o);
            }
            GameObject& crate = object("Crate", {0, 1, 100}, nullptr, 24);
            sphere(crate, 0.5f);
            Rigidbody& crateBody = body(crate, false, false);
            others.push_back(&crate);
            RaycastHit hit;
            ASSERT_EQ(Physics::Raycast(from, dir, 10.f, 1 << kLayer, hit), c.before);
            ASSERT_EQ(Physics::AnythingWithin(from + glm::vec3(5, 0, 0), 0.3f, 1 << kLayer),
                      c.nearBefore);
            switch (c.change) {
            case Change::Step:
                steps(30); // fallen well below the ray
                break;
            case Change::Grow:
                collider.setRadius(0.8f);
                break;
            case Change::Trigger:
                collider.setIsTrigger(true);
                break;
            case Change::SwitchOff:
                collider.setEnabled(false);
                break;
            case Change::Add:
                collider.setEnabled(true);
                break;
            case Change::OtherLayers:
                // Casts on layers whose boxes are kept for direct tests, on a crowded one that
                // is walked through the broadphase instead, and on the ball's own layer.
                for (int layer : {23, 24, 25, kCrowded, kLayer, 23, 26}) {
                    EXPECT_EQ(Physics::Raycast(from, dir, 10.f, 1 << layer, hit), layer == kLayer);
                }
                break;
            }
            if (between == Between::CastElsewhere) {
                EXPECT_FALSE(Physics::Raycast(from, dir, 10.f, 1 << 23, hit));
            } else if (between == Between::Push) {
                crateBody.AddExplosionForce(10.f, crate.position() + glm::vec3(0, 0, 1), 0.f);
            }
            EXPECT_EQ(Physics::Raycast(from, dir, 10.f, 1 << kLayer, hit), c.after);
            if (c.after) {
                EXPECT_EQ(hit.gameObject, &ball);
            }
            EXPECT_EQ(Physics::AnythingWithin(from + glm::vec3(5, 0, 0), 0.3f, 1 << kLayer),
                      c.nearAfter);
            engine.Destroy(ball);
            for (GameObject* o : others) {
                engine.Destroy(*o);
            }
            steps(1);
        }
    }
}

// Many rays between game code's writes, as crowd members cast between the snake's moves: each
// sees what was written just before it, whether objects moved, changed layer, went away or came
// back, or moved with a parent, and nothing away from the ray gets in the way. Where nothing is
// within a ray's reach, the quick test says so.
TEST_F(QueryTest, RaysBetweenWritesSeeEveryWriteAtOnce) {
    struct Ball {
        GameObject* object;
        float radius;
    };
    platform::Random random(5);
    auto anywhere = [&] {
        return glm::vec3(random.rangeFloat(-12, 12), random.rangeFloat(-1, 1),
                         random.rangeFloat(-12, 12));
    };
    GameObject& rig = object("Rig", {0, 0, 0}, nullptr, 3);
    body(rig, true, false);
    std::vector<Ball> balls;
    for (int i = 0; i < 40; ++i) {
        GameObject& o =
            object("B" + std::to_string(i), anywhere(), i % 4 ? nullptr : &rig, 3 + i % 3);
        const float r = random.rangeFloat(0.2f, 1.5f);
        sphere(o, r);
        balls.push_back({&o, r});
    }
    // The nearest ball the ray enters, worked out from the objects as they are now.
    auto expected = [&](const glm::vec3& from, const glm::vec3& dir, float length, int mask,
                        float& distance) {
        GameObject* best = nullptr;
        for (const Ball& b : balls) {
            const GameObject& o = *b.object;
            if (!o.activeInHierarchy() || !((mask >> o.layer()) & 1)) {
                continue;
            }
            const glm::vec3 m = from - o.position();
            const float along = glm::dot(m, dir);
            const float c = glm::dot(m, m) - b.radius * b.radius;
            const float disc = along * along - c;
            if (c <= 0.f || along > 0.f || disc < 0.f) {
                continue;
            }
            const float t = -along - std::sqrt(disc);
            if (t <= length && (!best || t < distance)) {
                best = b.object;
                distance = t;
            }
        }
        return best;
    };
    int hits = 0;
    int quiet = 0;
    for (int round = 0; round < 400; ++round) {
        Ball& b = balls[static_cast<std::size_t>(random.rangeInt(0, 40))];
        switch (random.rangeInt(0, 5)) {
        case 0:
            b.object->setPosition(anywhere());
            break;
        case 1:
            b.object->setLayer(3 + random.rangeInt(0, 3));
            break;
        case 2:
            b.object->SetActive(!b.object->activeSelf());
            break;
        case 3:
            rig.setPosition(rig.position() + glm::vec3(random.rangeFloat(-1, 1), 0, 0));
            break;
        default:
            break; // rays after rays, nothing written in between
        }
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 from = anywhere();
            const glm::vec3 dir = glm::normalize(anywhere() + glm::vec3(0.01f));
            const float length = random.rangeFloat(1, 20);
            const int mask = random.rangeInt(1, 8) << 3;
            float distance = 0.f;
            GameObject* want = expected(from, dir, length, mask, distance);
            RaycastHit hit;
            const bool got = Physics::Raycast(from, dir, length, mask, hit);
            ASSERT_EQ(got, want != nullptr) << "round " << round;
            // Nothing within reach: no ray of that reach, in any direction, meets anything.
            if (!Physics::AnythingWithin(from, length, mask)) {
                ++quiet;
                ASSERT_FALSE(got) << "round " << round;
            }
            if (got) {
                ++hits;
                ASSERT_EQ(hit.gameObject, want) << "round " << round;
                ASSERT_NEAR(hit.distance, distance, 1e-3f) << "round " << round;
            }
        }
        if (round % 50 == 49) {
            steps(1);
        }
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(quiet, 20);
}

} // namespace
} // namespace physics_test
