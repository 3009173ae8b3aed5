/*
 * Plays scripts of hits and heals against the game manager and checks which segments are down,
 * what the running count is and whether the level is lost. The parameterised test covers the
 * counting rules; the plain tests cover the log, the delayed defeat and the flash of the snake's
 * materials. Each test builds the level and steps a frame before its first hit.
 */
#include "tests/level/LevelScene.hpp"

#include <string>
#include <vector>

namespace leveltest {
namespace {

struct SizeCase {
    const char* name;
    const char* events; // 'h' a hit, 'H' a heal
    std::vector<int> collapsed;
    int count;
    bool tooSmall;
    int factor = 3;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class SnakeSize : public LevelScene, public ::testing::WithParamInterface<SizeCase> {
protected:
    void play(const char* events) {
        for (const char* e = events; *e; ++e) {
            // Any character other than 'h' heals, and an empty script does nothing.
            if (*e == 'h') {
                gm->SizeDecreaseByTargets();
            } else {
                gm->SizeIncreaseByTargets();
            }
        }
    }
};

// Twelve segments: a hit collapses only while the raised count stays below 12 - 4; the hit
// that reaches it loses the level instead.
TEST_P(SnakeSize, HitsCollapseAndHealsRestoreExactlyTheLastHit) {
    const SizeCase& c = GetParam();
    build(1, [&c](GameManager& g) { g.countIncrementFactor = c.factor; });
    frames(1);
    play(c.events);

    EXPECT_EQ(collapsed(), c.collapsed);
    EXPECT_EQ(gm->count, c.count);
    for (std::size_t i = 0; i < movement->snakeBodyParts.size(); ++i) {
        platform::GameObject& seg = *movement->snakeBodyParts[i];
        // Checked for the whole body, not just the listed segments: a down segment has its
        // collider off and its body kinematic, a standing one the reverse.
        const bool down = seg.GetComponent<FollowObject>()->isHitByBlock;
        EXPECT_EQ(seg.GetComponent<platform::BoxCollider>()->enabled(), !down) << i;
        EXPECT_EQ(seg.GetComponent<platform::Rigidbody>()->isKinematic(), down) << i;
    }
    EXPECT_EQ(gm->isSizeLess, c.tooSmall);
    EXPECT_EQ(text(ui->fellDownText) == "Snake size is too small", c.tooSmall);
}

// With factor 3 the count runs 3, 6, 9: the first two are below 8 and collapse three segments
// each, while 9 loses and leaves segments 0 to 5 down. A heal takes one factor off again, and the
// count stays 0 when nothing is down.
INSTANTIATE_TEST_SUITE_P(
    Level, SnakeSize,
    ::testing::Values(SizeCase{"OneHit", "h", {0, 1, 2}, 3, false},
                      SizeCase{"TwoHits", "hh", {0, 1, 2, 3, 4, 5}, 6, false},
                      SizeCase{"ThirdHitLoses", "hhh", {0, 1, 2, 3, 4, 5}, 9, true},
                      SizeCase{"HealAfterTwoHits", "hhH", {0, 1, 2}, 3, false},
                      SizeCase{"TwoHealsForTwoHits", "hhHH", {}, 0, false},
                      SizeCase{"HealWithNothingDown", "H", {}, 0, false},
                      // Leaving exactly four is already too small.
                      SizeCase{"FactorFourSecondHitLoses", "hh", {0, 1, 2, 3}, 8, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A TEST_F on this fixture runs without a parameter, so it must not call GetParam().
TEST_F(SnakeSize, HitLogsTheCountAndEachCollapsedSegment) {
    build();
    frames(1);
    log.clear();
    gm->SizeDecreaseByTargets();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"3", "Segment0", "Segment1", "Segment2"}));
}

TEST_F(SnakeSize, TooSmallLosesOneSecondLaterAndOnlyOnce) {
    build();
    frames(1);
    play("hhh");
    seconds(0.95f);
    EXPECT_EQ(gm->_defeatRuns, 0);
    seconds(0.1f);
    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_TRUE(shown(ui->defeatUi));

    // After the loss hits still raise the count, 9 + 3 + 3 = 15, but collapse nothing more.
    play("hh");
    seconds(3.f);
    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_EQ(gm->count, 15);
    EXPECT_EQ(collapsed(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SnakeSize, HitsAndHealsFlashForOneSecondButAHealWithNothingDownDoesNot) {
    build();
    frames(1);
    platform::Material* skin = gm->snakeBodyMaterial[0];
    ASSERT_EQ(bodyMesh->sharedMaterial(), skin);

    play("h");
    EXPECT_EQ(bodyMesh->sharedMaterial(), gm->damageMat);
    EXPECT_EQ(headMesh->sharedMaterial(), gm->damageMat);
    seconds(1.05f);
    EXPECT_EQ(bodyMesh->sharedMaterial(), skin);

    play("H");
    EXPECT_EQ(bodyMesh->sharedMaterial(), gm->healMat);
    seconds(1.05f);
    EXPECT_EQ(headMesh->sharedMaterial(), gm->snakeHeadMaterial[0]);

    // Flagged by hand while the count is 0: the heal clears the flag but does not flash.
    movement->snakeBodyParts[7]->GetComponent<FollowObject>()->isHitByBlock = true;
    play("H");
    EXPECT_EQ(bodyMesh->sharedMaterial(), skin);
    EXPECT_TRUE(collapsed().empty());
}

} // namespace
} // namespace leveltest
