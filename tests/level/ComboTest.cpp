/*
 * Checks a level's kill streak: the number the counter shows, the gold a streak adds, how long its
 * labels stay up and when it also starts the power-up. Each test builds a level, steps one frame,
 * reports kills through the fixture's helper and then reads the manager's fields and the HUD. Time
 * moves only when a test steps frames, so the gaps between kills are exact.
 */
#include "tests/level/LevelScene.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace leveltest {
namespace {

struct Kill {
    float at;            // seconds after the first kill
    std::string counter; // the kill counter right after it
    int bonus;           // gold the combo paid on top
};

struct ComboCase {
    const char* name;
    std::vector<Kill> kills;
};

void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboTiming : public LevelScene, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTiming, CountsKillsSinceTheLastResetAndPaysFromTheFifth) {
    build();
    frames(1);
    int frame = 0;
    for (const Kill& k : GetParam().kills) {
        // Times become whole frames counted from the first kill, and only the difference is
        // stepped, so rounding errors don't add up. A kill at 0.4 is due on frame 24; after one at
        // 0.3, frame 18, six more frames run.
        const int due = static_cast<int>(std::lround(k.at / kFrame));
        frames(due - frame);
        frame = due;
        // Earlier bonuses stay in the level's gold, so each kill is judged by the difference: the
        // sixth has to add 180, which is 6 x 30, on top of the 150 before it.
        const int before = gm->CurrentLevelGold();
        kill();
        EXPECT_EQ(text(ui->killIndicator), k.counter) << "kill at " << k.at;
        EXPECT_EQ(gm->CurrentLevelGold() - before, k.bonus) << "kill at " << k.at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Level, ComboTiming,
    ::testing::Values(
        ComboCase{
            "FiveInUnderASecond",
            {{0.f, "1", 0}, {0.1f, "2", 0}, {0.2f, "3", 0}, {0.3f, "4", 0}, {0.4f, "5", 150}}},
        ComboCase{"EveryFurtherKillPaysAgain",
                  {{0.f, "1", 0},
                   {0.1f, "2", 0},
                   {0.2f, "3", 0},
                   {0.3f, "4", 0},
                   {0.4f, "5", 150},
                   {0.5f, "6", 180}}},
        ComboCase{"FirstKillsResetClearsTheThird", {{0.f, "1", 0}, {0.9f, "2", 0}, {1.1f, "1", 0}}},
        // The reset of the first kill falls inside the streak, so the fifth kill counts 1.
        ComboCase{"ResetFallsOneSecondAfterEachKill",
                  {{0.f, "1", 0}, {0.3f, "2", 0}, {0.6f, "3", 0}, {0.9f, "4", 0}, {1.2f, "1", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTiming, BonusShowsTheComboAndHidesItAgain) {
    build();
    frames(1);
    // No frame passes between these kills, so all five belong to one streak.
    for (int i = 0; i < 5; ++i) {
        kill();
    }
    EXPECT_EQ(text(ui->comboValueText), "5 x 30");
    EXPECT_TRUE(ui->comboValueText->gameObject().activeSelf());
    int wordsShown = 0;
    for (const auto& w : ui->comboTextWords) {
        wordsShown += shown(w) ? 1 : 0;
    }
    EXPECT_EQ(wordsShown, 1);
    EXPECT_TRUE(ui->killIndicator->gameObject().activeSelf());

    // 63 frames, just past the reset one second after the kills. The counter disappears with the
    // streak while the bonus text stays up longer.
    seconds(1.05f);
    EXPECT_EQ(gm->comboCalculator, 0);
    EXPECT_FALSE(ui->killIndicator->gameObject().activeSelf());
    EXPECT_TRUE(ui->comboValueText->gameObject().activeSelf());

    seconds(2.f);
    EXPECT_FALSE(ui->comboValueText->gameObject().activeSelf());
    for (const auto& w : ui->comboTextWords) {
        EXPECT_FALSE(shown(w));
    }
}

TEST_F(ComboTiming, KillCounterShakesOnceAtATime) {
    build();
    frames(1);
    kill();
    EXPECT_TRUE(gm->isShake);
    // This kill lands while the first shake is still running; the scale must still come back to
    // exactly 1.
    kill();
    seconds(0.6f);
    EXPECT_FALSE(gm->isShake);
    EXPECT_EQ(ui->killIndicator->gameObject().localScale(), glm::vec3(1.f));
}

class ComboOnBossLevel : public LevelScene, public ::testing::WithParamInterface<bool> {};

TEST_P(ComboOnBossLevel, BonusIsPaidButThePowerUpStartsOnlyOutsideBossLevels) {
    const bool boss = GetParam();
    build(1, [boss](GameManager& g) { g.isBossLevel = boss; });
    frames(1);
    for (int i = 0; i < 5; ++i) {
        kill();
    }
    EXPECT_EQ(gm->CurrentLevelGold(), 150);
    EXPECT_EQ(gm->isBoosterButtonClicked, !boss);
    EXPECT_EQ(gm->isSpeedBoostEnabled, !boss);
}

INSTANTIATE_TEST_SUITE_P(Level, ComboOnBossLevel, ::testing::Bool());

} // namespace
} // namespace leveltest
