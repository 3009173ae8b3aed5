// Thrown weapons through the physics step: the launch that lands on the aim point after half a
// second, the spear that misses a head that moved, the hammer that waits for a marker, and what
// each does to the snake.
#include "ActorFixture.hpp"

#include "actors/BallisticArc.hpp"
#include "actors/BossPredictedFight.hpp"
#include "actors/GiantSpear.hpp"
#include "actors/SpearThrow.hpp"
#include "level/GameTags.hpp"

#include "platform/physics/Physics.hpp"

namespace crowdtest {
namespace {

class Weapons : public ActorFixture {
protected:
    std::vector<platform::GameObject*> blasts;

    template <class W> W& weapon(const glm::vec3& at) {
        platform::GameObject& o = plain("Weapon", at);
        platform::SceneBuild build(engine.activeScene());
        auto& rb = o.AddComponent<platform::Rigidbody>();
        rb.setDrag(0.f);
        o.AddComponent<platform::SphereCollider>().setRadius(0.15f);
        o.GetComponent<platform::SphereCollider>()->setIsTrigger(true);
        W& w = o.AddComponent<W>();
        w.explosionPrefab = spawned("Blast", blasts);
        return w;
    }

    platform::GameObject& marker(const glm::vec3& at) {
        platform::GameObject& m = plain("Marker", at);
        platform::SceneBuild build(engine.activeScene());
        m.setTag(std::string(GameTags::PredictedPos));
        auto& box = m.AddComponent<platform::BoxCollider>();
        box.setSize({1.f, 0.4f, 1.f});
        box.setIsTrigger(true);
        return m;
    }

    BossPredictedFight& fight() {
        platform::GameObject& boss = plain("Boss", {0.f, 0.f, 20.f});
        platform::SceneBuild build(engine.activeScene());
        return boss.AddComponent<BossPredictedFight>();
    }
};

// Aim points all round, above and below: the arc passes through the aim point after t seconds,
// and one straight above or below the start is a purely vertical launch.
TEST_F(Weapons, LaunchVelocityReachesTheAimPointInTime) {
    struct Case {
        glm::vec3 origin, target;
        float t;
    };
    const Case cases[] = {{{0, 1, 0}, {6, 2.5f, -3}, 0.5f},
                          {{2, 3, 2}, {-4, 0, 5}, 0.5f},
                          {{0, 1, 0}, {0, 4, 0}, 0.5f},
                          {{1, 5, 1}, {1, 0, 1}, 0.8f}};
    const float g = platform::Physics::gravity().y;
    for (const Case& c : cases) {
        const glm::vec3 v = BallisticArc::LaunchVelocity(c.target, c.origin, c.t);
        const glm::vec3 p = c.origin + v * c.t + glm::vec3(0.f, 0.5f * g * c.t * c.t, 0.f);
        EXPECT_LT(glm::distance(p, c.target), 1e-4f);
        if (c.origin.x == c.target.x && c.origin.z == c.target.z) {
            EXPECT_EQ(v.x, 0.f);
            EXPECT_EQ(v.z, 0.f);
        }
    }
    EXPECT_EQ(SpearThrow::CalculateVelocity({3, 0, 3}, {0, 1, 0}, 0.5f),
              GiantSpear::CalculateVelocity({3, 0, 3}, {0, 1, 0}, 0.5f));
}

// The spear aims at where the head is when it launches; a head that moves away is missed, the
// spear lands there on the ground half a second later, nose down along its path.
TEST_F(Weapons, SpearLandsWhereTheHeadWasAtLaunch) {
    head->setPosition({4.f, 0.3f, 3.f});
    SpearThrow& spear = weapon<SpearThrow>({0.f, 1.f, 0.f});
    const platform::Ref<platform::GameObject> flying(spear.gameObject());
    const glm::vec3 aim = head->position();
    frames(2);
    ASSERT_TRUE(spear._isThrow);
    head->setPosition({-6.f, 0.3f, -6.f});
    float flown = 0.f;
    while (flying && !flying->isDestroyed() && flown < 2.f) {
        EXPECT_GT(glm::dot(flying->forward(), glm::normalize(spear._rb->velocity())), 0.9f);
        frames(1);
        flown += kFrame;
    }
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(flown, 0.5f, 0.1f);
    EXPECT_LT(glm::distance(glm::vec2(blasts[0]->position().x, blasts[0]->position().z),
                            glm::vec2(aim.x, aim.z)),
              0.8f);
    EXPECT_GT(glm::distance(blasts[0]->position(), head->position()), 5.f);
    EXPECT_EQ(gm->count, 0);
}

// A spear on the head only flashes the snake; a hammer on it knocks segments off.
TEST_F(Weapons, HammerOnTheHeadShortensTheSnakeASpearDoesNot) {
    head->setPosition({3.f, 0.3f, 0.f});
    const platform::Ref<platform::GameObject> spear(
        weapon<SpearThrow>({0.f, 1.f, 0.f}).gameObject());
    seconds(0.8f);
    EXPECT_FALSE(spear) << "removed";
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_LT(glm::distance(blasts[0]->position(), head->position()), 1e-4f);
    EXPECT_EQ(gm->count, 0);

    BossPredictedFight& boss = fight();
    platform::GameObject& m = marker(head->position());
    boss.refIndicator = &m;
    GiantSpear& hammer = weapon<GiantSpear>({0.f, 2.f, 0.f});
    const platform::Ref<platform::GameObject> flying(hammer.gameObject());
    frames(3);
    ASSERT_TRUE(hammer._isThrow);
    // The hammer keeps to its arc; only the head is left where it lands.
    m.setPosition({-8.f, 0.3f, -8.f});
    seconds(0.8f);
    EXPECT_FALSE(flying) << "removed";
    EXPECT_EQ(gm->count, gm->countIncrementFactor);
    EXPECT_EQ(boss.refIndicator.get(), nullptr) << "the landing removes the marker";
}

TEST_F(Weapons, HammerOnItsMarkerLogsAndRemovesIt) {
    BossPredictedFight& boss = fight();
    const platform::Ref<platform::GameObject> m(marker({5.f, 0.3f, 5.f}));
    boss.refIndicator = m;
    weapon<GiantSpear>({0.f, 2.f, 0.f});
    seconds(0.8f);
    EXPECT_EQ(log.count("Collided perfectly"), 1u);
    EXPECT_FALSE(m) << "the marker is removed";
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_LT(glm::distance(blasts[0]->position(), glm::vec3(5.f, 0.3f, 5.f)), 1e-4f);
    EXPECT_EQ(gm->count, 0);
}

// Spawned after its marker went (the boss died, or another hammer took it): it is never
// launched, falls under its own weight and ends on the ground; a marker placed later is not
// removed by it, and no boss at all is no fault either.
TEST_F(Weapons, HammerSpawnedAfterItsMarkerIsGoneWaitsAndFalls) {
    for (bool withBoss : {true, false}) {
        SCOPED_TRACE(withBoss);
        blasts.clear();
        BossPredictedFight* boss = withBoss ? &fight() : nullptr;
        GiantSpear& hammer = weapon<GiantSpear>({2.f, 3.f, 2.f});
        const platform::Ref<platform::GameObject> falling(hammer.gameObject());
        frames(10);
        EXPECT_FALSE(hammer._isThrow);
        EXPECT_NEAR(hammer._rb->velocity().x, 0.f, 1e-5f);
        EXPECT_NEAR(hammer._rb->velocity().z, 0.f, 1e-5f);
        seconds(1.5f);
        EXPECT_FALSE(falling) << "ended on the ground";
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_NEAR(blasts[0]->position().x, 2.f, 1e-3f);
        EXPECT_LT(blasts[0]->position().y, 0.5f);
        if (boss) {
            platform::Destroy(boss->gameObject());
            frames(1);
        }
    }
}

} // namespace
} // namespace crowdtest
