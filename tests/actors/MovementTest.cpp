// Where a crowd member goes, by how far the snake head is: rest, run and near zones, the list
// of members in their run zone, and boss levels.
#include "CrowdFixture.hpp"

#include <glm/vec2.hpp>

namespace crowdtest {
namespace {

float flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

enum class Zone { Rest, Run, Near };

struct ZoneCase {
    const char* name;
    bool giant;
    float ofE; // head distance as a multiple of enemyDistToRun
    Zone zone;
};

class Zones : public CrowdFixture, public ::testing::WithParamInterface<ZoneCase> {};

// Coming from rest, one frame with the head at the given distance.
TEST_P(Zones, HeadDistancePicksTheZone) {
    const ZoneCase& c = GetParam();
    CrushScript& m = member({.giant = c.giant});
    frames(1);
    const float e = m.enemyDistToRun;
    ASSERT_FLOAT_EQ(e, 1.75f);
    const glm::vec3 own = m.gameObject().position();
    headAt(m, c.ofE * e);
    const glm::vec3 headPos = head->position();
    frames(1);
    auto* agent = m.gameObject().GetComponent<platform::NavMeshAgent>();
    auto* anim = m.gameObject().GetComponent<platform::Animator>();
    EXPECT_EQ(listed(m), c.zone == Zone::Run);
    EXPECT_EQ(m.isAddedtoList, c.zone == Zone::Run);
    EXPECT_EQ(anim->GetBool("Run"), c.zone != Zone::Rest);
    EXPECT_FLOAT_EQ(anim->speed, c.zone == Zone::Near ? 2.f : 1.f);
    if (c.zone == Zone::Rest) {
        EXPECT_LT(flat(agent->destination(), own), 0.05f);
        return;
    }
    EXPECT_FLOAT_EQ(agent->speed, c.zone == Zone::Near ? 1.5f : 0.85f);
    // A person flees to the point mirrored from the head through itself; a giant makes for
    // the head.
    const glm::vec3 goal = c.giant ? headPos : own + (own - headPos);
    EXPECT_LT(flat(agent->destination(), goal), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(CrowdMovement, Zones,
                         ::testing::Values(ZoneCase{"ExactlyE", false, 1.f, Zone::Run},
                                           ZoneCase{"ExactlyHalfE", false, 0.5f, Zone::Run},
                                           ZoneCase{"InsideHalfE", false, 0.49f, Zone::Near},
                                           ZoneCase{"BeyondE", false, 1.01f, Zone::Rest},
                                           ZoneCase{"GiantRun", true, 0.8f, Zone::Run},
                                           ZoneCase{"GiantNear", true, 0.3f, Zone::Near}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return info.param.name;
                         });

class CrowdMovement : public CrowdFixture {};

// The list holds members that entered their run zone until they fall back to rest; the near
// zone leaves it as it is, and nobody is listed twice.
TEST_F(CrowdMovement, RunZoneListsRestUnlistsNearLeavesAlone) {
    CrushScript& m = member({});
    frames(1);
    struct Step {
        float ofE;
        bool listed;
    };
    const Step steps[] = {{0.3f, false}, {0.8f, true}, {0.3f, true}, {0.9f, true},
                          {2.f, false},  {0.7f, true}, {0.6f, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ofE);
        headAt(m, step.ofE * m.enemyDistToRun);
        frames(1);
        EXPECT_EQ(listed(m), step.listed);
        EXPECT_EQ(m.isAddedtoList, step.listed);
    }
    EXPECT_EQ(gm->enemies.size(), 1u);
}

// Fleeing is real movement over the navigation mesh: a member chased at a steady distance
// keeps opening the gap, a giant closes it.
TEST_F(CrowdMovement, PeopleRunAwayAndGiantsCloseIn) {
    CrushScript& person = member({.position = {-5.f, 0.f, 0.f}});
    CrushScript& giant = member({.giant = true, .position = {5.f, 0.f, 0.f}});
    frames(1);
    head->setPosition(person.gameObject().position() + glm::vec3(1.2f, 0.f, 0.f));
    const float personStart = flat(person.gameObject().position(), head->position());
    frames(60);
    EXPECT_GT(flat(person.gameObject().position(), head->position()), personStart + 0.3f);

    head->setPosition(giant.gameObject().position() + glm::vec3(1.5f, 0.f, 0.f));
    const float giantStart = flat(giant.gameObject().position(), head->position());
    frames(60);
    EXPECT_LT(flat(giant.gameObject().position(), head->position()), giantStart - 0.3f);
}

// On a boss level every member is always in its run zone; the boss itself never moves.
TEST_F(CrowdMovement, BossLevelsWidenTheRunZoneAndTheBossStands) {
    gm->isBossLevel = true;
    CrushScript& minion = member({.position = {-8.f, 0.f, 0.f}});
    CrushScript& boss = member({.boss = true, .position = {8.f, 0.f, 0.f}});
    frames(1);
    EXPECT_FLOAT_EQ(minion.enemyDistToRun, 100.f);
    EXPECT_FLOAT_EQ(boss.enemyDistToRun, 100.f);
    head->setPosition({0.f, 0.f, 60.f}); // between E/2 and E of both
    const glm::vec3 bossAt = boss.gameObject().position();
    frames(30);
    EXPECT_TRUE(listed(minion));
    EXPECT_TRUE(minion.gameObject().GetComponent<platform::Animator>()->GetBool("Run"));
    EXPECT_FALSE(listed(boss));
    EXPECT_FALSE(boss.gameObject().GetComponent<platform::Animator>()->GetBool("Run"));
    EXPECT_LT(flat(boss.gameObject().position(), bossAt), 1e-3f);
}

} // namespace
} // namespace crowdtest
