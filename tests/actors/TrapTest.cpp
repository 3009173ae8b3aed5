// How the snake's body closes in on a crowd member: sides closing and opening, pinning, freeing
// and death.
#include "CrowdFixture.hpp"

#include "platform/core/Log.hpp"

#include <utility>
#include <vector>

namespace crowdtest {
namespace {

using Axis = glm::vec3 (*)(const CrushScript&);

class Trap : public CrowdFixture {};

// One side, frame after frame: the body must come within the closing distance to close it, it
// then stays closed wherever along the ray the body is, and only a miss opens it.
TEST_F(Trap, SideClosesNearStaysClosedAlongTheRayOpensOnAMiss) {
    CrushScript& m = member({});
    frames(1);
    platform::GameObject& s = segment(m, right(m), 3.f);
    struct Step {
        float distance; // from the member's feet to where the ray meets the segment
        bool rayHit;
        bool closed;
    };
    const Step steps[] = {
        {1.2f, true, false},   // within the ray, beyond the closing distance
        {0.64f, true, false},  // 0.4 from the ray's origin, but 0.64 from the member
        {0.55f, true, true},   // closes
        {1.3f, true, true},    // stays closed while the ray still meets the body
        {1.55f, true, true},   // at the far end of the ray (1.47 along it)
        {1.62f, false, false}, // just past it (1.54 along): a miss opens it
        {3.f, false, false},   // and far away it stays open
        {1.2f, true, false},   // and coming back far does not close it again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.distance);
        place(s, m, right(m), step.distance);
        frames(1);
        EXPECT_EQ(m._runDisableRight, step.rayHit);
        EXPECT_EQ(m._hitRight, step.closed);
        if (step.rayHit) {
            EXPECT_NEAR(m._rayHitDistRight, step.distance, 1e-3f);
        }
        EXPECT_FALSE(m._hitFront || m._hitBack || m._hitLeft);
        EXPECT_FALSE(m._isRun);
    }
}

// The rays follow the member's own axes, not the world's.
TEST_F(Trap, RaysFollowTheMembersTurn) {
    CrushScript& m = member({.yaw = 90.f});
    frames(1);
    ASSERT_GT(glm::distance(front(m), glm::vec3(0.f, 0.f, 1.f)), 0.5f);
    segment(m, front(m), 0.55f);
    segment(m, right(m), 0.55f);
    frames(1);
    EXPECT_TRUE(m._hitFront);
    EXPECT_TRUE(m._hitRight);
    EXPECT_FALSE(m._hitBack || m._hitLeft);
}

struct PinCase {
    const char* name;
    std::vector<std::pair<Axis, float>> body;
    bool pinned;
};

class Pinning : public CrowdFixture, public ::testing::WithParamInterface<PinCase> {};

// A pair of opposite sides blocked pins the member without killing it; adjacent sides do not;
// taking the body away frees it.
TEST_P(Pinning, OppositeSidesPinAndTheMemberIsFreedWhenTheyOpen) {
    const PinCase& c = GetParam();
    CrushScript& m = member({});
    frames(1);
    const int targets = gm->TargetCount();
    std::vector<platform::GameObject*> body;
    for (const auto& [axis, distance] : c.body) {
        body.push_back(&segment(m, axis(m), distance));
    }
    frames(2);
    auto* agent = m.gameObject().GetComponent<platform::NavMeshAgent>();
    auto* anim = m.gameObject().GetComponent<platform::Animator>();
    EXPECT_EQ(m._isRun, c.pinned);
    EXPECT_EQ(anim->GetBool("hit"), c.pinned);
    EXPECT_EQ(agent->enabled(), !c.pinned);
    EXPECT_FALSE(m.isHit);
    EXPECT_FALSE(m.gameObject().isDestroyed());
    EXPECT_EQ(gm->TargetCount(), targets);

    for (platform::GameObject* s : body) {
        platform::Destroy(*s);
    }
    frames(2);
    EXPECT_FALSE(m._isRun);
    EXPECT_FALSE(anim->GetBool("hit"));
    EXPECT_TRUE(agent->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Trap, Pinning,
    ::testing::Values(
        PinCase{"FrontAndBackFar", {{front, 1.2f}, {back, 1.2f}}, true},
        PinCase{"RightAndLeftFar", {{right, 1.2f}, {left, 1.2f}}, true},
        PinCase{"ThreeSidesClosed", {{front, 0.55f}, {back, 0.55f}, {right, 0.55f}}, true},
        PinCase{"AdjacentSidesClosed", {{front, 0.55f}, {right, 0.55f}}, false}),
    [](const ::testing::TestParamInfo<PinCase>& info) { return info.param.name; });

struct DeathCase {
    const char* name;
    bool giant;
    bool boss;
};

class Death : public CrowdFixture, public ::testing::WithParamInterface<DeathCase> {
protected:
    void closeAllSides(const CrushScript& m, float distance = 0.55f) {
        for (Axis axis : {front, back, right, left}) {
            segment(m, axis(m), distance);
        }
    }

    struct Trapped {
        CrushScript& member;
        platform::Ref<platform::GameObject> self;
    };
    // A member with a head to punch, one of 5 targets, closed in on all four sides a frame ago.
    Trapped trappedWithHead() {
        CrushScript& m = member({.withHeadPos = true});
        frames(1);
        gm->TargetCount(5);
        const platform::Ref<platform::GameObject> self(&m.gameObject());
        closeAllSides(m);
        frames(1);
        return {m, self};
    }
};

// All four sides closed: the member dies in that frame, once, paying its score, and is gone at
// the end of the frame.
TEST_P(Death, FourClosedSidesKillOncePayAndRemove) {
    const DeathCase& c = GetParam();
    platform::LogCapture log;
    CrushScript& m = member({.giant = c.giant, .boss = c.boss});
    frames(1);
    gm->TargetCount(5);
    const int gold = gm->CurrentLevelGold();
    // Fleeing, so listed (the boss never is).
    headAt(m, 1.2f);
    frames(1);
    EXPECT_EQ(listed(m), !c.boss);
    const glm::vec3 at = m.gameObject().position();
    const platform::Ref<platform::GameObject> self(&m.gameObject());
    closeAllSides(m);
    frames(1);
    EXPECT_FALSE(self);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(spawners, 1);
    EXPECT_EQ(gm->TargetCount(), 4);
    EXPECT_EQ(gm->comboCalculator, 1);
    EXPECT_EQ(gm->CurrentLevelGold(),
              gold + (c.giant ? gm->scoreIncrementByGiants : gm->scoreIncrementByPeople));
    EXPECT_EQ(log.count("Shittttttt"), c.boss ? 1u : 0u);
    platform::GameObject* effect = engine.activeScene().Find("DeathEffect");
    platform::GameObject* spawner = engine.activeScene().Find("DeathSpawner");
    ASSERT_TRUE(effect && spawner);
    EXPECT_NEAR(glm::distance(effect->position(), at + glm::vec3(0.f, 0.2f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(spawner->position(), at + glm::vec3(0.f, 0.3f, 0.f)), 0.f, 1e-4f);
    EXPECT_EQ(effect->parent(), nullptr);
    EXPECT_TRUE(gm->enemies.empty());
}

INSTANTIATE_TEST_SUITE_P(Trap, Death,
                         ::testing::Values(DeathCase{"Person", false, false},
                                           DeathCase{"Giant", true, false},
                                           DeathCase{"Boss", false, true}),
                         [](const ::testing::TestParamInfo<DeathCase>& info) {
                             return info.param.name;
                         });

TEST_F(Death, FinishStepRunsOnceHoweverOftenItIsAsked) {
    CrushScript& m = member({});
    frames(1);
    gm->TargetCount(5);
    m.FinishMethod();
    m.FinishMethod();
    EXPECT_TRUE(m.isHit);
    EXPECT_EQ(gm->TargetCount(), 4);
    EXPECT_EQ(gm->comboCalculator, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(m.gameObject().isDestroyed());
}

// With a head to punch, the member dies when the 0.2 s punch completes; every trapped frame
// asks for the death again, and it still comes once.
TEST_F(Death, WithAHeadTheDeathComesWhenThePunchCompletes) {
    const auto [m, self] = trappedWithHead();
    ASSERT_TRUE(self);
    EXPECT_TRUE(m._isRun);
    EXPECT_FALSE(m.gameObject().GetComponent<platform::NavMeshAgent>()->enabled());
    EXPECT_EQ(gm->TargetCount(), 5);
    frames(6); // 0.1 s
    ASSERT_TRUE(self);
    EXPECT_EQ(gm->TargetCount(), 5);
    frames(9); // past 0.2 s since the trap
    EXPECT_FALSE(self);
    EXPECT_EQ(gm->TargetCount(), 4);
    EXPECT_EQ(gm->comboCalculator, 1);
    EXPECT_EQ(deaths, 1);
}

// The mouth catching a member during its head punch takes it over (it switches the member's
// component off): the punch completing then neither counts nor removes it, the swallow will.
TEST_F(Death, AMemberTheMouthTookDuringItsPunchIsLeftToTheSwallow) {
    const auto [m, self] = trappedWithHead();
    m.setEnabled(false);
    frames(20);
    ASSERT_TRUE(self);
    EXPECT_EQ(gm->TargetCount(), 5);
    EXPECT_EQ(deaths, 0);
}

// A side that closed stays closed while the body lies anywhere along its ray: the member dies
// as soon as the last side closes, though the others have drifted out.
TEST_F(Death, DiesWhenTheLastSideClosesWhileTheOthersStayOnTheRay) {
    CrushScript& m = member({});
    frames(1);
    const platform::Ref<platform::GameObject> self(&m.gameObject());
    std::vector<platform::GameObject*> early;
    for (Axis axis : {front, back, right}) {
        early.push_back(&segment(m, axis(m), 0.55f));
    }
    frames(1);
    place(*early[0], m, front(m), 1.4f);
    place(*early[1], m, back(m), 1.4f);
    place(*early[2], m, right(m), 1.4f);
    frames(1);
    ASSERT_TRUE(self);
    segment(m, left(m), 0.55f);
    frames(1);
    EXPECT_FALSE(self);
}

TEST_F(Trap, VacuumLevelsNeverTrap) {
    gm->isVaccumTypeEnabled = true;
    CrushScript& m = member({});
    frames(1);
    for (Axis axis : {front, back, right, left}) {
        segment(m, axis(m), 0.55f);
    }
    frames(3);
    EXPECT_FALSE(m.gameObject().isDestroyed());
    EXPECT_FALSE(m._isRun);
    EXPECT_FALSE(m._hitFront || m._hitBack || m._hitRight || m._hitLeft);
    EXPECT_TRUE(m.gameObject().GetComponent<platform::NavMeshAgent>()->enabled());
}

// The boss only dies by the four sides: a pair that would pin anyone else leaves it alone.
TEST_F(Trap, TheBossIsNeverPinned) {
    CrushScript& m = member({.boss = true});
    frames(1);
    segment(m, front(m), 1.2f);
    segment(m, back(m), 0.55f);
    frames(2);
    EXPECT_FALSE(m._isRun);
    EXPECT_TRUE(m.gameObject().GetComponent<platform::NavMeshAgent>()->enabled());
    EXPECT_FALSE(m.gameObject().GetComponent<platform::Animator>()->GetBool("hit"));
}

struct HealCase {
    const char* name;
    bool bossLevel;
    bool sizeDecreaseByHit;
    int collapsedAfter; // of 6 collapsed, 3 a heal
};

class DeathHeals : public CrowdFixture, public ::testing::WithParamInterface<HealCase> {};

// Deaths restore collapsed segments on boss levels and on levels where hits shrink the snake,
// twice where both hold; a boss-level death leaves the target count alone.
TEST_P(DeathHeals, DeathRestoresSegmentsByLevelKind) {
    const HealCase& c = GetParam();
    gm->isBossLevel = c.bossLevel;
    gm->isSizeDecreaseByHit = c.sizeDecreaseByHit;
    gm->countIncrementFactor = 3;
    CrushScript& m = member({});
    frames(1);
    gm->TargetCount(5);
    gm->count = 6;
    m.FinishMethod();
    EXPECT_EQ(gm->count, c.collapsedAfter);
    EXPECT_EQ(gm->TargetCount(), c.bossLevel ? 5 : 4);
}

INSTANTIATE_TEST_SUITE_P(Trap, DeathHeals,
                         ::testing::Values(HealCase{"PlainLevel", false, false, 6},
                                           HealCase{"SizeDecreaseByHit", false, true, 3},
                                           HealCase{"BossLevel", true, false, 3},
                                           HealCase{"BossLevelAndSizeDecrease", true, true, 0}),
                         [](const ::testing::TestParamInfo<HealCase>& info) {
                             return info.param.name;
                         });

// Without a level manager the member still flees, is trapped and dies.
TEST_F(Trap, MembersWithoutALevelManagerStillWork) {
    platform::Destroy(gm->gameObject());
    frames(1);
    ASSERT_FALSE(GameManager::Instance);
    CrushScript& m = member({});
    headAt(m, 1.f);
    frames(2);
    const platform::Ref<platform::GameObject> self(&m.gameObject());
    for (Axis axis : {front, back, right, left}) {
        segment(m, axis(m), 0.55f);
    }
    frames(1);
    EXPECT_FALSE(self);
    EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace crowdtest
