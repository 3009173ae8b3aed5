/*
 * Checks how a level ends: what a victory credits in memory and in the save store, which panel it
 * opens, and how defeat and victory shut each other out. Crediting tests set the level's earnings
 * and call Victory() directly; timing tests destroy targets or raise the failure flag and let the
 * engine run until the manager reacts. The store is filled before the level is built, so the
 * manager's totals start from the saved amounts, and later checks compare those totals with what
 * was written back.
 */
#include "tests/level/LevelScene.hpp"

#include "platform/ui/Button.hpp"
#include "screens/RewardUnlockChecker.hpp"

#include <limits>
#include <string>

namespace leveltest {
namespace {

using platform::SaveStore;

// A player with 100 gold and 10 diamonds saved, in a level that earned `gold` and `diamonds`.
class LevelEnd : public LevelScene {
protected:
    void start(int keys = 0, int loadCount = 0, bool allItemsGiven = false, int targets = 1) {
        SaveStore::SetInt("totalScore", 100);
        SaveStore::SetInt("totalDiamond", 10);
        SaveStore::SetInt("totalKey", keys);
        SaveStore::SetInt("LoadCount", loadCount);
        build(targets);
        frames(1);
        // Set after the first frame, so nothing that frame does can overwrite the values the test
        // asked for.
        ui->loadCount = loadCount;
        popup->isSkinTotalFinished = allItemsGiven;
        // The popup's pick of this level found an item to offer.
        platform::GameObject& offered = engine.activeScene().CreateObject("OfferedItem");
        offered.AddComponent<RewardUnlockChecker>();
        popup->unlockButton = offered.AddComponent<platform::Button>();
    }
    // Sets the level's amounts rather than adding to them: earn(50, 2) followed by earn(150, 6)
    // leaves 150 and 6.
    void earn(int gold, int diamonds) {
        gm->CurrentLevelGold(gold);
        gm->CurrentLevelDiamond(diamonds);
    }
    // The default of -1 tells a key that was never written from one that holds 0.
    static int stored(const char* key) { return SaveStore::GetInt(key, -1); }
};

struct BranchCase {
    const char* name;
    int keys;
    int loadCount;
    bool allItemsGiven;
    int diamonds; // earned, besides 50 gold
    const char* panel;
    // Stored and in-memory totals are listed apart because the new-item popup raises the totals in
    // memory while the store keeps the old ones.
    int storedGold;
    int storedDiamond;
    int totalGold; // in memory afterwards
    int totalDiamond;
    // Three times the level's diamonds, counted as at least one: 2 gives 6, 0 gives 3. It stays 0
    // when the chest opens, since nothing is credited there.
    int claimX3;
};

void PrintTo(const BranchCase& c, std::ostream* os) {
    *os << c.name;
}

class VictoryBranch : public LevelEnd, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(VictoryBranch, TakesTheBranchThatFitsAndCreditsAccordingly) {
    const BranchCase& c = GetParam();
    start(c.keys, c.loadCount, c.allItemsGiven);
    earn(50, c.diamonds);
    gm->Victory();

    EXPECT_TRUE(shown(ui->victoryUi));
    EXPECT_FALSE(shown(ui->inGameUi));
    EXPECT_FALSE(shown(ui->joystickCanvas));
    const std::string panel = c.panel;
    EXPECT_EQ(shown(ui->keyOpenPanel), panel == "keyOpen");
    EXPECT_EQ(shown(ui->snakeSkinPanel), panel == "skinPanel");
    EXPECT_EQ(shown(ui->victorySubPanel), panel == "victorySub");

    EXPECT_EQ(stored("totalScore"), c.storedGold);
    EXPECT_EQ(stored("totalDiamond"), c.storedDiamond);
    EXPECT_EQ(gm->totalGold, c.totalGold);
    EXPECT_EQ(gm->totalDiamond, c.totalDiamond);
    EXPECT_EQ(gm->claimX3Diamonds, c.claimX3);

    // The chest branch writes neither the snake's length nor the next level; the other two
    // branches write both.
    const bool saved = panel != "keyOpen";
    EXPECT_EQ(SaveStore::HasKey("snakeLength"), saved);
    EXPECT_EQ(stored("Level"), saved ? kBuildIndex + 1 : -1);
    if (panel == "keyOpen") {
        EXPECT_TRUE(log.contains("Victory key " + std::to_string(c.keys)));
    }
    if (panel == "skinPanel") {
        // The count goes back to 0 in memory and in the store, so the next Victory() takes the
        // claim branch instead of offering an item again.
        EXPECT_EQ(ui->loadCount, 0);
        EXPECT_EQ(stored("LoadCount"), 0);
    }
    if (panel == "victorySub") {
        EXPECT_EQ(text(ui->claimNormaltxt), std::to_string(gm->CurrentLevelDiamond()));
        EXPECT_EQ(text(ui->claimX3txt), std::to_string(c.claimX3));
        EXPECT_EQ(text(ui->victoryPanelTotalScore), std::to_string(c.totalGold));
        EXPECT_FLOAT_EQ(rig->marginLeft, 2.f);
        EXPECT_FLOAT_EQ(rig->marginBottom, 2.f);
    }
}

// Each row starts from 100 gold and 10 diamonds and earns 50 gold. Three keys win over a load
// count of 2, so the first row keeps 100 and 10. The second row reaches 150 and 12 in memory only;
// with no item left to give, the same earnings are stored too. A load count of 1 is not enough for
// the popup.
INSTANTIATE_TEST_SUITE_P(
    Level, VictoryBranch,
    ::testing::Values(
        BranchCase{"ThreeKeysOpenTheChestAndCreditNothing", 3, 2, false, 2, "keyOpen", 100, 10, 100,
                   10, 0},
        BranchCase{"SecondClaimOffersANewItemWithoutThisLevelsEarningsStored", 0, 2, false, 2,
                   "skinPanel", 100, 10, 150, 12, 6},
        BranchCase{"EveryItemGivenGoesStraightToTheClaim", 0, 2, true, 2, "victorySub", 150, 12,
                   150, 12, 6},
        BranchCase{"ClaimPaysAtLeastOneDiamond", 0, 0, false, 0, "victorySub", 150, 11, 150, 11, 3},
        BranchCase{"FourDiamondsOfferTwelve", 0, 1, false, 4, "victorySub", 150, 14, 150, 14, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, ClaimShowsThePlainClaimButtonFourSecondsLater) {
    start();
    // Hidden by hand, so that seeing it at 4.1 seconds but not at 3.9 can only come from the
    // delayed step.
    ui->normalClaimBtn->SetActive(false);
    gm->Victory();
    seconds(3.9f);
    EXPECT_FALSE(shown(ui->normalClaimBtn));
    seconds(0.2f);
    EXPECT_TRUE(shown(ui->normalClaimBtn));
}

TEST_F(LevelEnd, PopupThenClaimCreditsTheLevelOnceAndLaterTopUpsInFull) {
    start(0, 2);
    earn(50, 2);
    gm->Victory(); // the new-item popup
    gm->Victory(); // the popup closed: the claim panel
    EXPECT_TRUE(shown(ui->victorySubPanel));
    EXPECT_EQ(gm->totalGold, 150);
    EXPECT_EQ(gm->totalDiamond, 12);
    EXPECT_EQ(stored("totalScore"), 150);
    EXPECT_EQ(stored("totalDiamond"), 12);

    // A multiplier or an ad reward raises the level's amounts and runs the victory again.
    earn(150, 6);
    // Only the rise over what was already credited is added: 150 - 50 = 100 gold takes 150 to 250,
    // and 6 - 2 = 4 diamonds take 12 to 16.
    gm->Victory();
    EXPECT_EQ(gm->totalGold, 250);
    EXPECT_EQ(gm->totalDiamond, 16);
    EXPECT_EQ(stored("totalScore"), 250);
    EXPECT_EQ(stored("totalDiamond"), 16);
}

// Two victory calls pay the minimum once: 10 + 1 = 11 diamonds, not 12.
TEST_F(LevelEnd, PopupThenClaimStillPaysTheMinimumDiamond) {
    start(0, 2);
    earn(20, 0);
    gm->Victory();
    gm->Victory();
    EXPECT_EQ(gm->totalGold, 120);
    EXPECT_EQ(gm->totalDiamond, 11);
}

TEST_F(LevelEnd, CreditingTotalsAtTheIntegerLimitHoldsThemThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const int loadCount : {0, 2}) { // the claim panel, then the new-item popup and claim
        SaveStore::Close();
        SaveStore::SetInt("totalScore", kMax);
        // One below the limit, so 4 more diamonds would pass it by 3, while gold starts right at
        // it. Signed overflow is undefined in C++, so the sum has to be held at the limit, not
        // wrapped.
        SaveStore::SetInt("totalDiamond", kMax - 1);
        build(1);
        frames(1);
        ui->loadCount = loadCount;
        earn(50, 4);
        gm->Victory();
        // With a load count of 0 this repeats the claim and must leave the full totals as they
        // are; with 2 it is the claim that follows the popup.
        gm->Victory();
        EXPECT_EQ(gm->totalGold, kMax) << loadCount;
        EXPECT_EQ(gm->totalDiamond, kMax) << loadCount;
        EXPECT_EQ(stored("totalScore"), kMax) << loadCount;
        EXPECT_EQ(stored("totalDiamond"), kMax) << loadCount;
    }
}

TEST_F(LevelEnd, TwoDeathsInOneFrameStartOneVictoryTwoSecondsLater) {
    start(0, 0, false, 2);
    platform::Destroy(*targetHolder->child(0));
    platform::Destroy(*targetHolder->child(1));
    frames(2);
    EXPECT_TRUE(gm->isVictory);
    EXPECT_TRUE(shown(ui->confettiEffect));
    // The flag and the confetti come at once, the victory itself about two seconds later: not by
    // 1.8 seconds, but by 2.1. The last three seconds leave time for a second run, which must not
    // come.
    seconds(1.8f);
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(0.3f);
    EXPECT_EQ(gm->_victoryRuns, 1);
    seconds(3.f);
    EXPECT_EQ(gm->_victoryRuns, 1);
}

TEST_F(LevelEnd, DefeatShowsThePanelOnceAndStoresNothing) {
    start();
    earn(40, 3);
    gm->isLevelFailed = true;
    frames(1);
    seconds(0.9f);
    EXPECT_EQ(gm->_defeatRuns, 0);
    seconds(0.2f);
    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_TRUE(shown(ui->defeatUi));
    EXPECT_FALSE(shown(ui->inGameUi));
    EXPECT_FALSE(shown(ui->joystickCanvas));

    // Clearing the flag alone is no revive: a second failure does not bring a second defeat.
    gm->isLevelFailed = false;
    frames(1);
    gm->isLevelFailed = true;
    seconds(2.f);
    EXPECT_EQ(gm->_defeatRuns, 1);

    // The 40 gold and 3 diamonds earned before the defeat are dropped: the store and the total in
    // memory keep their starting values.
    EXPECT_EQ(stored("totalScore"), 100);
    EXPECT_EQ(stored("totalDiamond"), 10);
    EXPECT_FALSE(SaveStore::HasKey("snakeLength"));
    EXPECT_FALSE(SaveStore::HasKey("Level"));
    EXPECT_EQ(gm->totalGold, 100);
}

struct DefeatFirstCase {
    const char* name;
    // Brings the defeat about in a level that is already running. A plain function pointer, so the
    // lambdas in the table cannot capture anything.
    void (*fail)(GameManager&);
};

void PrintTo(const DefeatFirstCase& c, std::ostream* os) {
    *os << c.name;
}

class NoVictoryAfterDefeat : public LevelEnd,
                             public ::testing::WithParamInterface<DefeatFirstCase> {};

TEST_P(NoVictoryAfterDefeat, NeitherThePerFrameCheckNorALaterVictoryWins) {
    start();
    earn(50, 2);
    GetParam().fail(*gm);
    frames(1);
    platform::Destroy(*targetHolder->child(0));
    // Longer than both the one-second defeat delay and the two-second victory delay, so either
    // would have run by now. The direct call after it must be refused as well.
    seconds(3.f);
    gm->Victory();
    seconds(1.f);

    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_EQ(gm->_victoryRuns, 0);
    EXPECT_FALSE(shown(ui->victoryUi));
    EXPECT_EQ(stored("totalScore"), 100);
    EXPECT_EQ(gm->totalGold, 100);
}

INSTANTIATE_TEST_SUITE_P(Level, NoVictoryAfterDefeat,
                         ::testing::Values(DefeatFirstCase{"FailureFlag",
                                                           [](GameManager& g) {
                                                               g.isLevelFailed = true;
                                                           }},
                                           DefeatFirstCase{"TooSmall",
                                                           [](GameManager& g) {
                                                               // Three hits bring the count to 9, past the 8 at
                                                               // which a snake of twelve segments is too small.
                                                               for (int i = 0; i < 3; ++i) {
                                                                   g.SizeDecreaseByTargets();
                                                               }
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, FailureWhileTheVictoryIsPendingCancelsIt) {
    start();
    platform::Destroy(*targetHolder->child(0));
    frames(2);
    // The victory must be pending here, or the zero runs below would prove nothing about
    // cancelling it.
    ASSERT_TRUE(gm->isVictory);
    gm->isLevelFailed = true;
    seconds(3.f);
    EXPECT_EQ(gm->_victoryRuns, 0);
    EXPECT_EQ(gm->_defeatRuns, 1);
}

struct KindCase {
    const char* name;
    // Handed to build() as its setup step, so the level has its kind before the first frame runs.
    void (*kind)(GameManager&);
    bool wins;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class PerFrameVictory : public LevelScene, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PerFrameVictory, OnlyPlainAndFinishedPoleLevelsWinWhenTheTargetsAreGone) {
    build(1, GetParam().kind);
    frames(1);
    platform::Destroy(*targetHolder->child(0));
    seconds(2.5f);
    EXPECT_EQ(gm->_victoryRuns, GetParam().wins ? 1 : 0);
    // The boss row must have its boss enabled once the targets are gone, and the other rows must
    // not.
    EXPECT_EQ(gm->isBossEnabled, gm->isBossLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Level, PerFrameVictory,
    ::testing::Values(
        KindCase{"Plain", [](GameManager&) {}, true},
        KindCase{"FinishLine", [](GameManager& g) { g.isFinishLineEnabled = true; }, false},
        KindCase{"Boss", [](GameManager& g) { g.isBossLevel = true; }, false},
        KindCase{"PoleNotClimbed", [](GameManager& g) { g.isDiammondCollect = true; }, false},
        KindCase{"PoleClimbed",
                 [](GameManager& g) {
                     // Collecting alone holds the victory back, as the row above shows; the
                     // level-end flag beside it lets the win through.
                     g.isDiammondCollect = true;
                     g.isLevelEnd = true;
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace leveltest
