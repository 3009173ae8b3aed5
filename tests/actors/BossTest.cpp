// The boss level: the hammer attack cycle and its ground marker, the boss's death, the minions'
// release and rejoin, the boss re-formed by the survivors, and the victory.
#include "ActorFixture.hpp"

#include "actors/BossLevelBehaviour.hpp"
#include "actors/BossPredictedFight.hpp"

#include <string>

namespace crowdtest {
namespace {

class Boss : public ActorFixture {
protected:
    std::vector<platform::GameObject*> markers;
    std::vector<platform::GameObject*> hammers;
    std::vector<platform::GameObject*> bosses;
    platform::GameObject* holder = nullptr;
    platform::GameObject* rejoin = nullptr;
    BossLevelBehaviour* level = nullptr;

    void SetUp() override {
        ActorFixture::SetUp();
        gm->isBossLevel = true;
    }

    // A boss that marks the ground every `delay` seconds (no throw animation: the test sends the
    // release itself).
    BossPredictedFight& fighter(float delay) {
        platform::GameObject& boss = plain("Boss", {0.f, 0.f, 10.f});
        platform::SceneBuild build(engine.activeScene());
        platform::GameObject& hand = engine.activeScene().CreateObject("Hand", &boss);
        hand.setLocalPosition({0.5f, 2.f, 0.f});
        auto& fight = boss.AddComponent<BossPredictedFight>();
        fight.timerDelay = delay;
        fight.indicator = spawned("Marker", markers);
        fight.spearPrefab = spawned("Hammer", hammers);
        fight.spawnPos = &hand;
        return fight;
    }

    // A level of `count` minions and a template boss whose first child is its model.
    BossLevelBehaviour& bossLevel(int count, float timer = 5.f) {
        platform::GameObject& root = plain("BossFight", {0.f, 0.f, 0.f});
        holder = &plain("Minions", {0.f, 0.f, 0.f}, &root);
        rejoin = &plain("Throne", {0.f, 0.f, 12.f}, &root);
        for (int i = 0; i < count; ++i) {
            plain("Minion", {static_cast<float>(i % 8) - 4.f, 0.f, static_cast<float>(i / 8)},
                  holder);
        }
        platform::SceneBuild build(engine.activeScene());
        level = &root.AddComponent<BossLevelBehaviour>();
        level->minionsHolder = holder;
        level->rejoinPos = rejoin;
        level->timer = timer;
        level->Boss = spawned("NewBoss", bosses, [](platform::GameObject& b) {
            b.scene().CreateObject("Model", &b).setLocalScale(glm::vec3(2.f));
        });
        return *level;
    }

    void removeMinions(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Destroy(*holder->child(static_cast<std::size_t>(i)));
        }
    }
};

TEST_F(Boss, ThrowsNothingWhileOrdinaryTargetsAreLeft) {
    fighter(0.5f);
    seconds(3.f);
    EXPECT_TRUE(markers.empty());
    gm->isBossEnabled = true;
    seconds(0.6f);
    EXPECT_EQ(markers.size(), 1u);
}

// Each cycle's marker lies on the head or two units ahead of it along +z, both happen, and a
// marker stays where it was put when the head moves on.
TEST_F(Boss, MarkerLiesOnTheHeadOrTwoAheadAndStaysPut) {
    BossPredictedFight& fight = fighter(0.25f);
    gm->isBossEnabled = true;
    int onHead = 0;
    int ahead = 0;
    for (int cycle = 0; cycle < 24; ++cycle) {
        const glm::vec3 at(static_cast<float>(cycle % 5) - 2.f, 0.3f, static_cast<float>(cycle));
        head->setPosition(at);
        const std::size_t before = markers.size();
        for (int f = 0; f < 30 && markers.size() == before; ++f) {
            frames(1);
        }
        ASSERT_EQ(markers.size(), before + 1) << cycle;
        const glm::vec3 placed = markers.back()->position();
        if (glm::distance(placed, at) < 1e-4f) {
            ++onHead;
        } else {
            EXPECT_LT(glm::distance(placed, at + glm::vec3(0.f, 0.f, 2.f)), 1e-4f) << cycle;
            ++ahead;
        }
        EXPECT_EQ(fight.refIndicator.get(), markers.back());
        head->setPosition(at + glm::vec3(3.f, 0.f, 0.f));
        frames(1);
        EXPECT_EQ(markers.back()->position(), placed);
    }
    EXPECT_GT(onHead, 0);
    EXPECT_GT(ahead, 0);
}

// The boss turns towards the marker, throws once a second after the turn began (however many
// calls the turn scheduled), and the release spawns the hammer at its hand.
TEST_F(Boss, TurnsThrowsOnceAndReleasesTheHammerAtItsHand) {
    BossPredictedFight& fight = fighter(3.f);
    gm->isBossEnabled = true;
    head->setPosition({6.f, 0.3f, 10.f});
    seconds(3.05f);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(fight.isStartAttacking);
    seconds(0.9f);
    EXPECT_FALSE(fight.isThrow);
    seconds(0.2f);
    EXPECT_TRUE(fight.isThrow);
    EXPECT_FALSE(fight.isStartAttacking);
    const glm::vec3 to = markers[0]->position() - fight.gameObject().position();
    EXPECT_GT(glm::dot(fight.gameObject().forward(), glm::normalize(glm::vec3(to.x, 0.f, to.z))),
              0.999f);
    EXPECT_NEAR(fight.gameObject().forward().y, 0.f, 1e-5f);
    fight.ThrowHammer();
    ASSERT_EQ(hammers.size(), 1u);
    EXPECT_LT(glm::distance(hammers[0]->position(), fight.spawnPos->position()), 1e-4f);
}

TEST_F(Boss, EncircledBossRemovesItsMarkerAndReleasesTheMinions) {
    BossLevelBehaviour& lvl = bossLevel(6);
    frames(1);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(lvl.maxMinionCount, 6);
    CrushScript& boss = member({.boss = true, .position = {0.f, 0.f, 4.f}});
    BossPredictedFight* fight = nullptr;
    {
        platform::SceneBuild build(engine.activeScene());
        fight = &boss.gameObject().AddComponent<BossPredictedFight>();
        fight->indicator = spawned("Marker", markers);
        fight->timerDelay = 0.1f;
    }
    gm->isBossEnabled = true;
    seconds(0.2f);
    ASSERT_EQ(markers.size(), 1u);
    const platform::Ref<platform::GameObject> marker(markers[0]);
    for (auto axis : {front, back, left, right}) {
        segment(boss, axis(boss), 0.55f);
    }
    frames(1);
    EXPECT_TRUE(log.contains("Shittttttt"));
    EXPECT_TRUE(!marker || marker->isDestroyed());
    EXPECT_FALSE(holder->activeSelf());
    seconds(0.45f);
    EXPECT_FALSE(holder->activeSelf());
    seconds(0.1f);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(lvl.isTimerStarted);
}

struct Reform {
    int survivors; // of M = 24
    const char* line;
    float modelScale; // 2 is the template's own
};

// The survivors of a rejoin re-form the boss at the size their number gives, spawned on the
// rejoin point under the boss level; none left, or more than there were, re-forms nothing.
TEST_F(Boss, RejoinReformsTheBossAtTheSizeTheSurvivorsGive) {
    const int m = 24;
    const Reform cases[] = {
        {m, "Large", 2.f},      {m - 5, "Large", 2.f},        {m - 7, "Med", 1.5f},
        {m - 12, "Small", 1.f}, {m - 20, "Very Small", 0.7f}, {0, "LevelCompleted", 0.f}};
    for (const Reform& c : cases) {
        SCOPED_TRACE(c.line);
        bosses.clear();
        log.clear();
        if (level) {
            platform::Destroy(level->gameObject());
            frames(1);
        }
        bossLevel(m, 1.f);
        frames(1);
        removeMinions(m - c.survivors);
        level->ActivateMinions();
        seconds(1.05f);
        ASSERT_TRUE(level->isMinionJoining || c.survivors == 0);
        seconds(2.1f);
        EXPECT_FALSE(level->isMinionJoining);
        EXPECT_FALSE(holder->activeSelf());
        EXPECT_EQ(level->counter, c.survivors);
        EXPECT_TRUE(log.contains(c.line));
        if (c.survivors == 0) {
            EXPECT_TRUE(bosses.empty());
            EXPECT_FALSE(log.contains("Counter = 0"));
            continue;
        }
        EXPECT_TRUE(log.contains("Counter = " + std::to_string(c.survivors)));
        EXPECT_TRUE(log.contains("childCount = " + std::to_string(c.survivors)));
        ASSERT_EQ(bosses.size(), 1u);
        EXPECT_EQ(bosses[0]->parent(), &level->gameObject());
        EXPECT_LT(glm::distance(bosses[0]->position(), rejoin->position()), 1e-4f);
        EXPECT_EQ(bosses[0]->child(0)->localScale(), glm::vec3(c.modelScale));
        // The size line follows the two counts.
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 1], c.line);
    }
}

// Minions farther than the rejoin can carry them in its two seconds are hidden where they stand.
TEST_F(Boss, RejoinCarriesMinionsFiveUnitsASecond) {
    bossLevel(2, 0.5f);
    frames(1);
    holder->child(0)->setPosition(rejoin->position() + glm::vec3(0.f, 0.f, 6.f));
    holder->child(1)->setPosition(rejoin->position() + glm::vec3(0.f, 0.f, 16.f));
    level->ActivateMinions();
    seconds(3.f);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_LT(glm::distance(holder->child(0)->position(), rejoin->position()), 1e-3f);
    EXPECT_NEAR(glm::distance(holder->child(1)->position(), rejoin->position()), 6.f, 0.2f);
}

TEST_F(Boss, LevelWhoseMinionHolderStartsEmptyIsWonTwoSecondsIn) {
    bossLevel(0);
    seconds(1.95f);
    EXPECT_TRUE(level->isVictory);
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(0.1f);
    EXPECT_EQ(gm->_victoryRuns, 1);
    seconds(5.f);
    EXPECT_EQ(gm->_victoryRuns, 1) << "the victory starts once";
}

TEST_F(Boss, LastMinionGoneBeforeTheRejoinWinsWithoutANewBoss) {
    bossLevel(3, 4.f);
    frames(1);
    level->ActivateMinions();
    seconds(1.f);
    removeMinions(3);
    seconds(2.1f);
    EXPECT_EQ(gm->_victoryRuns, 1);
    seconds(3.f);
    EXPECT_TRUE(bosses.empty());
}

} // namespace
} // namespace crowdtest
