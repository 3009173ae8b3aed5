// The small props: the enemy snake, the swinging and spinning obstacles, the billboard, the push
// of an explosion, the freezing trigger, the ground-hit sound and timed removal.
#include "ActorFixture.hpp"

#include "actors/AutoDestroy.hpp"
#include "actors/BillBoard.hpp"
#include "actors/EnemySnake.hpp"
#include "actors/EnemySnakeFollow.hpp"
#include "actors/Explosion.hpp"
#include "actors/PingPong.hpp"
#include "actors/RigidToKinem.hpp"
#include "actors/Rotate.hpp"

#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderSystem.hpp"

#include <cmath>

namespace crowdtest {
namespace {

class Props : public ActorFixture {};

// With speed 0 the obstacle swings in place; at the default speed 1 its centre sinks a unit a
// second. The swing follows the object's right axis as it was on the first frame.
TEST_F(Props, SwingingObstacleSwingsAboutACentreThatSinks) {
    for (float speed : {0.f, 1.f, 2.5f}) {
        SCOPED_TRACE(speed);
        platform::GameObject& o = plain("Log", {1.f, 2.f, 3.f});
        o.setEulerAngles({0.f, 90.f, 0.f});
        PingPong* swing = nullptr;
        {
            platform::SceneBuild build(engine.activeScene());
            swing = &o.AddComponent<PingPong>();
            swing->speed = speed;
            swing->magnitude = 1.5f;
            swing->frequency = 3.f;
        }
        frames(1);
        const glm::vec3 start = swing->pos;
        seconds(2.f);
        EXPECT_NEAR(swing->pos.y, start.y - 2.f * speed, 0.03f);
        EXPECT_NEAR(swing->pos.x, 1.f, 1e-4f);
        const glm::vec3 off = o.position() - swing->pos;
        EXPECT_NEAR(off.x, 0.f, 1e-4f) << "the right axis of a turned object is world -z";
        EXPECT_NEAR(off.z, -1.5f * std::sin(platform::Time::time() * 3.f), 1e-3f);
        platform::Destroy(o);
        frames(1);
    }
}

// A billboard without isSmile is gone a second after its first frame; one with it stays, turned
// with the camera and keeping its own tilt.
TEST_F(Props, BillboardLifetimeAndFacing) {
    engine.addSubsystem(std::make_unique<platform::RenderSystem>());
    platform::GameObject& cam = plain("Camera", {0.f, 10.f, -8.f});
    {
        platform::SceneBuild build(engine.activeScene());
        cam.setTag("MainCamera");
        cam.setEulerAngles({50.f, 10.f, 0.f});
        cam.AddComponent<platform::Camera>();
    }
    platform::GameObject& brief = plain("Pop", {0.f, 1.f, 0.f});
    platform::GameObject& lasting = plain("Smile", {2.f, 1.f, 0.f});
    const glm::quat tilt = platform::quatFromEuler({0.f, 0.f, 30.f});
    lasting.setRotation(tilt);
    {
        platform::SceneBuild build(engine.activeScene());
        brief.AddComponent<BillBoard>();
        lasting.AddComponent<BillBoard>().isSmile = true;
    }
    const platform::Ref<platform::GameObject> pop(brief);
    frames(1);
    seconds(0.95f);
    EXPECT_TRUE(pop && !pop->isDestroyed());
    seconds(0.1f);
    EXPECT_FALSE(pop);
    cam.setEulerAngles({30.f, -20.f, 0.f});
    frames(1);
    seconds(3.f);
    EXPECT_FALSE(lasting.isDestroyed());
    const glm::quat want = cam.rotation() * tilt;
    EXPECT_GT(std::fabs(glm::dot(lasting.rotation(), want)), 0.9999f);
}

// Only bodies on the pushed layer fly, however near the others are.
TEST_F(Props, ExplosionPushesOnlyTheBodiesOfItsLayer) {
    auto body = [&](const char* name, const glm::vec3& at, int layer) -> platform::Rigidbody& {
        platform::GameObject& o = plain(name, at);
        platform::SceneBuild build(engine.activeScene());
        o.setLayer(layer);
        o.AddComponent<platform::SphereCollider>().setRadius(0.3f);
        auto& rb = o.AddComponent<platform::Rigidbody>();
        rb.setUseGravity(false);
        return rb;
    };
    platform::Rigidbody& barrel = body("Barrel", {1.5f, 1.f, 0.f}, GameLayers::Pushable);
    platform::Rigidbody& crate = body("Crate", {-1.f, 1.f, 0.f}, GameLayers::Default);
    platform::Rigidbody& far = body("FarBarrel", {9.f, 1.f, 0.f}, GameLayers::Pushable);
    frames(1);
    platform::GameObject& blast = plain("Blast", {0.f, 1.f, 0.f});
    {
        platform::SceneBuild build(engine.activeScene());
        auto& e = blast.AddComponent<Explosion>();
        e.power = 500.f;
    }
    frames(3);
    EXPECT_GT(barrel.velocity().x, 0.5f);
    EXPECT_NEAR(glm::length(crate.velocity()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(far.velocity()), 0.f, 1e-4f) << "beyond the radius of 5";
}

// The head circles its centre; a segment that has caught up stops, keeps its spring's velocity
// for when it moves again, and follows once the head is away.
TEST_F(Props, EnemySnakeCirclesAndItsSegmentsRestWhenCaughtUp) {
    platform::GameObject& centre = plain("Pond", {0.f, 0.f, 10.f});
    platform::GameObject& enemy = plain("EnemyHead", {3.f, 0.3f, 10.f});
    platform::GameObject& seg = plain("EnemySeg", {3.f, 0.3f, 9.f});
    EnemySnakeFollow* follow = nullptr;
    {
        platform::SceneBuild build(engine.activeScene());
        auto& e = enemy.AddComponent<EnemySnake>();
        e.target = &centre;
        e.rotateSpeed = 90.f;
        e.followSpeed = 4.f;
        e.minDistanceBtwPoints = 0.5f;
        follow = &seg.AddComponent<EnemySnakeFollow>();
        follow->target = &enemy;
    }
    seconds(1.f);
    EXPECT_NEAR(glm::distance(enemy.position(), centre.position() + glm::vec3(0, 0.3f, 0)), 3.f,
                1e-3f);
    const float angle = std::atan2(enemy.position().z - 10.f, enemy.position().x);
    EXPECT_NEAR(std::fabs(angle), glm::radians(90.f), glm::radians(3.f));

    // Caught up: it rests, its velocity kept.
    enemy.GetComponent<EnemySnake>()->setEnabled(false);
    seg.setPosition(enemy.position() + glm::vec3(0.3f, 0.f, 0.f));
    follow->_velocity = {1.f, 0.f, 2.f};
    const glm::vec3 rest = seg.position();
    frames(5);
    EXPECT_EQ(seg.position(), rest);
    EXPECT_EQ(follow->_velocity, glm::vec3(1.f, 0.f, 2.f));
    enemy.setPosition(enemy.position() + glm::vec3(-4.f, 0.f, 0.f));
    seconds(1.f);
    EXPECT_LT(glm::distance(seg.position(), enemy.position()), 0.55f);
}

// A paused game does not move the enemy snake on.
TEST_F(Props, EnemySnakeHoldsStillWhilePaused) {
    platform::GameObject& centre = plain("Pond", {0.f, 0.f, 0.f});
    platform::GameObject& enemy = plain("EnemyHead", {3.f, 0.3f, 0.f});
    {
        platform::SceneBuild build(engine.activeScene());
        auto& e = enemy.AddComponent<EnemySnake>();
        e.target = &centre;
        e.rotateSpeed = 90.f;
    }
    frames(10);
    platform::Time::setTimeScale(0.f);
    const glm::vec3 at = enemy.position();
    frames(30);
    EXPECT_EQ(enemy.position(), at);
    platform::Time::setTimeScale(1.f);
}

TEST_F(Props, SpinningObjectTurnsByItsAxisWeights) {
    platform::GameObject& o = plain("Fan", {0.f, 1.f, 0.f});
    {
        platform::SceneBuild build(engine.activeScene());
        auto& r = o.AddComponent<Rotate>();
        r.rotSpeed = 2.f;
        r.direction = {0.f, 45.f, 0.f};
    }
    seconds(1.f);
    EXPECT_NEAR(o.eulerAngles().y, 90.f, 1.f);
}

// Snake parts entering the freezing trigger turn kinematic; anything else is left alone.
TEST_F(Props, FreezingTriggerMakesThePlayersPartsKinematic) {
    platform::GameObject& zone = plain("Ice", {0.f, 0.f, 5.f});
    {
        platform::SceneBuild build(engine.activeScene());
        auto& box = zone.AddComponent<platform::BoxCollider>();
        box.setSize({2.f, 2.f, 2.f});
        box.setIsTrigger(true);
        zone.AddComponent<RigidToKinem>();
    }
    auto part = [&](const char* name, const char* tag, float x) -> platform::Rigidbody& {
        platform::GameObject& o = plain(name, {x, 0.5f, 2.f});
        platform::SceneBuild build(engine.activeScene());
        o.setTag(tag);
        o.AddComponent<platform::SphereCollider>().setRadius(0.2f);
        auto& rb = o.AddComponent<platform::Rigidbody>();
        rb.setUseGravity(false);
        return rb;
    };
    platform::Rigidbody& segment = part("Segment", "Player", 0.3f);
    platform::Rigidbody& stone = part("Stone", "Untagged", -0.3f);
    frames(1);
    segment.gameObject().setPosition({0.3f, 0.5f, 5.f});
    stone.gameObject().setPosition({-0.3f, 0.5f, 5.f});
    frames(2);
    EXPECT_TRUE(segment.isKinematic());
    EXPECT_FALSE(stone.isKinematic());
}

TEST_F(Props, TimedRemoval) {
    platform::GameObject& o = plain("Smoke", {0.f, 0.f, 0.f});
    {
        platform::SceneBuild build(engine.activeScene());
        o.AddComponent<AutoDestroy>().timer = 0.5f;
    }
    const platform::Ref<platform::GameObject> smoke(o);
    frames(1);
    seconds(0.45f);
    EXPECT_TRUE(smoke && !smoke->isDestroyed());
    seconds(0.1f);
    EXPECT_FALSE(smoke);
}

} // namespace
} // namespace crowdtest
