/*
 * Wins a shipped level with a known reward and follows the multiplier from the swinging needle to
 * the payout and the next level. The zone under the needle sets the multiple, and the stop button
 * pays it: at once on the first level, after a rewarded ad on later ones, with an item on top when
 * the chest is hit. Tests call win() first, because the helpers dereference objects of the loaded
 * level, then stopIn() for a chosen zone, and then step time to check totals, saved values and the
 * level that follows.
 */
#include "tests/support/ShippedGame.hpp"

#include "platform/animation/Animator.hpp"
#include "screens/LevelManager.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"
#include "screens/pointer.hpp"

#include <cmath>
#include <set>

namespace {

using platform::SaveStore;

// The claim panel of a shipped level won with 40 gold and 2 diamonds, from a store holding none,
// its multiplier needle swinging over x2, x3, the chest, x3 and x2.
class Multiplier : public shipped::ShippedGame {
protected:
    explicit Multiplier(platform::AdMode ads = platform::AdMode::Fill) : ShippedGame(ads) {}

    // A failed assertion in this helper or in stopIn() leaves just the helper, not the calling
    // test.
    void win(const std::string& level) {
        open(level);
        seconds(1.1f); // the new-item pick is made
        // Both amounts are in place before Victory, so the totals already hold 40 and 2 when the
        // panel opens and a multiple is paid on top of them.
        gm->CurrentLevelGold(40);
        gm->CurrentLevelDiamond(2);
        gm->Victory();
        ASSERT_TRUE(shown(ui().victorySubPanel));
    }
    Ui& ui() { return *Ui::instance.get(); }
    pointer& needle() { return *pointer::instance.get(); }
    platform::Button* stopButton() { return ui().claim3xBtn->GetComponent<platform::Button>(); }
    // Waits for the needle to enter a zone (2, 3 or 4) and presses the multiplier there, a frame
    // later (the zone paid is the one the last frame step saw).
    void stopIn(int zone) {
        ASSERT_TRUE(runUntil([&] { return needle().count == zone; }, 5.f)) << "zone " << zone;
        frame();
        // count is the zone seen last and temp the one a press pays; this confirms that temp has
        // caught up before the button is pressed.
        ASSERT_EQ(needle().temp, zone);
        ASSERT_TRUE(press(stopButton()));
    }
    // The zone under the needle, from where it is on the bar (zones 116 wide, the chest in the
    // middle); 0 within a frame's travel of a border.
    int zoneUnder() {
        const float x = std::fabs(needle().gameObject().localPosition().x);
        for (const float border : {58.f, 174.f}) {
            if (std::fabs(x - border) < 8.f) {
                return 0;
            }
        }
        return x < 58.f ? 4 : x < 174.f ? 3 : 2;
    }
    int levelLoaded() { return platform::SceneManager::activeBuildIndex(); }
};

TEST_F(Multiplier, TheSwingTellsEachZoneAsTheNeedleEntersIt) {
    win("Level1");
    std::set<int> seen;
    std::set<std::string> chestLabels;
    for (int i = 0; i < static_cast<int>(2.5f / kDt); ++i) {
        frame();
        const int zone = zoneUnder();
        // Close to a border the needle's own count may differ from the position by a frame, so
        // those frames are left out.
        if (zone == 0) {
            continue;
        }
        seen.insert(zone);
        ASSERT_EQ(needle().count, zone) << "at x " << needle().gameObject().localPosition().x;
        const std::string label = textOf(needle().multiplyText);
        if (zone == 4) {
            EXPECT_EQ(label, "??");
            // The chest is worth four or five times the reward: 40 gold gives 160 or 200, and 2
            // diamonds give 8 or 10, which keeps gold at 20 times the diamonds.
            EXPECT_TRUE(needle().gold == 160 || needle().gold == 200) << needle().gold;
            EXPECT_EQ(needle().diamond * 20, needle().gold);
            chestLabels.insert(textOf(needle().chest4X));
        } else {
            EXPECT_EQ(label, "X" + std::to_string(zone));
            EXPECT_EQ(textOf(needle().goldText), std::to_string(40 * zone));
            EXPECT_EQ(textOf(needle().diamondText), std::to_string(2 * zone));
        }
    }
    // Without this the loop could pass without the needle ever having crossed one of the zones.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    for (const std::string& l : chestLabels) {
        EXPECT_TRUE(l == "4X" || l == "5X") << l;
    }
}

TEST_F(Multiplier, OnTheFirstLevelItPaysAtOnceWithoutAnAd) {
    platform::LogCapture log;
    win("Level1");
    stopIn(3);
    EXPECT_FALSE(needle().anim->enabled()) << "the needle stops";
    // The bonus is three times the level's reward, added to what the win already credited: 40 + 3
    // * 40 = 160 gold and 2 + 3 * 2 = 8 diamonds.
    EXPECT_EQ(gm->totalGold, 40 + 120);
    EXPECT_EQ(gm->totalDiamond, 2 + 6);
    EXPECT_EQ(saved("totalScore"), 160);
    EXPECT_EQ(saved("totalDiamond"), 8);
    EXPECT_EQ(textOf(ui().victoryPanelLevelScore), "120");
    EXPECT_EQ(textOf(ui().victoryPanelLevelDiamond), "6");
    EXPECT_FALSE(SaveStore::HasKey("LoadCount")) << "a free multiplier counts no claim";
    EXPECT_TRUE(ui().isTurnOff);
    EXPECT_FALSE(shown(ui().claim3xBtn));
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Claim3XMultiplayer")), 1);
    // The next level two seconds later; the plain claim never came back meanwhile.
    for (int i = 0; i < static_cast<int>(1.9f / kDt); ++i) {
        frame();
        ASSERT_FALSE(shown(ui().normalClaimBtn));
    }
    // Together with the 1.9 s above this makes 2.1 s, just past the two-second wait.
    seconds(0.2f);
    EXPECT_EQ(levelLoaded(), indexOf("Level2"));
}

TEST_F(Multiplier, ElsewhereARewardedAdPaysItOnceAndCountsAClaim) {
    platform::LogCapture log;
    win("Level3");
    // The victory's interstitial covers the panel first; the multiplier is pressed once it is gone.
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded() && !fullScreenAd(); }, 6.f));
    stopIn(2);
    EXPECT_FALSE(needle().anim->enabled());
    EXPECT_TRUE(ui().claimRewardedClicked);
    EXPECT_FALSE(shown(ui().claim3xBtn));
    EXPECT_EQ(gm->totalGold, 40) << "nothing until the ad pays";
    // Long enough for the ad to run to its end and report the reward.
    seconds(6.f);
    EXPECT_EQ(gm->totalGold, 40 + 80);
    EXPECT_EQ(saved("totalScore"), 120);
    EXPECT_EQ(saved("LoadCount"), 1);
    EXPECT_FALSE(ui().claimRewardedClicked);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Claim3X")), 1);
    EXPECT_FALSE(shown(ui().normalClaimBtn)) << "the plain claim is no longer offered";

    // Another reward for the same claim, and the 4-second call: the bonus stays paid once.
    ui().claimRewardedClicked = true;
    // The first payment cleared the flag, so it is raised again to make the callback see an open
    // claim. A second payment would bring the total to 200 instead of 120.
    PluginEssentials::instance->RewardedVideoCallBack_Old();
    gm->Victory();
    // INVOKE is the delayed call that would otherwise bring the plain claim back.
    gm->INVOKE();
    EXPECT_EQ(gm->totalGold, 120);
    EXPECT_EQ(saved("totalScore"), 120);
    EXPECT_FALSE(shown(ui().normalClaimBtn));
}

class MultiplierWithoutAds : public Multiplier {
protected:
    MultiplierWithoutAds() : Multiplier(platform::AdMode::NoFill) {}
};

TEST_F(MultiplierWithoutAds, WithNoAdToPayTheNeedleSwingsOnAndThePlainClaimRemains) {
    win("Level3");
    seconds(1.f);
    // Pressed directly instead of through stopIn(), as no zone is paid here.
    ASSERT_TRUE(press(stopButton()));
    EXPECT_FALSE(stopButton()->interactable);
    EXPECT_TRUE(needle().anim->enabled());
    EXPECT_EQ(gm->totalGold, 40);
    // With the second before the press this makes 4.2 s, just past the four after which the plain
    // claim appears.
    seconds(3.2f);
    EXPECT_TRUE(shown(ui().normalClaimBtn)) << "shown four seconds after the panel opened";
}

TEST_F(Multiplier, TheChestGivesThisLevelsItemAndWaitsForItsClaim) {
    platform::LogCapture log;
    win("Level1");
    SnakePropsPopup& popup = *SnakePropsPopup::instance.get();
    ASSERT_TRUE(popup.hasOffer());
    // Taken before the stop, so the checks below look at the item on offer when the chest was hit.
    RewardUnlockChecker* item =
        popup.unlockButton->gameObject().GetComponent<RewardUnlockChecker>();
    stopIn(4);
    EXPECT_TRUE(item->isUnlocked) << "the popup's pick of this level";
    EXPECT_EQ(saved(item->savedStr), 1);
    EXPECT_EQ(gm->totalGold, 40 + needle().gold);
    EXPECT_FALSE(shown(ui().UnlockedItem));
    seconds(0.2f);
    EXPECT_TRUE(shown(ui().UnlockedItem)) << "0.15 s later";
    // Well past the two seconds after which a multiplier without an item moves on, so only the
    // open panel can be holding the level.
    seconds(3.f);
    EXPECT_EQ(levelLoaded(), indexOf("Level1")) << "the item's panel holds the level";
    ASSERT_TRUE(press(ui().UnlockedItem->Find("Claim")->GetComponent<platform::Button>()));
    seconds(2.1f);
    EXPECT_EQ(levelLoaded(), indexOf("Level2"));
}

TEST_F(Multiplier, WithEverythingWonTheChestPaysItsMultipleAndMovesOn) {
    // At these counts the popup has nothing left to offer. They must be stored before win(), whose
    // first second includes the popup's pick.
    SaveStore::SetInt("totalSkinUnlocked", 8);
    SaveStore::SetInt("totalAccessUnlocked", 10);
    win("Level1");
    ASSERT_TRUE(SnakePropsPopup::instance->isSkinTotalFinished);
    stopIn(4);
    // Read straight after the press, while the total is 200 or 240; the diamonds follow as 160 /
    // 20 = 8 or 200 / 20 = 10.
    const int bonus = gm->totalGold - 40;
    EXPECT_TRUE(bonus == 160 || bonus == 200) << bonus;
    EXPECT_EQ(gm->totalDiamond - 2, bonus / 20);
    // 1.4 s and then 0.2 s more put the 1.5 s wait between the two level checks.
    seconds(1.4f);
    EXPECT_FALSE(shown(ui().UnlockedItem));
    EXPECT_EQ(levelLoaded(), indexOf("Level1"));
    seconds(0.2f);
    EXPECT_EQ(levelLoaded(), indexOf("Level2")) << "1.5 s after the claim";
}

} // namespace
