/*
 * Checks that a rewarded ad which ends without paying leaves no claim behind for a later reward.
 * Each fixture fixes how ads behave, failing to show or closing early. The tests press an offer,
 * wait for the ad to end, then look at the request flag; two of them fire the reward callback by
 * hand to prove that nothing is granted.
 */
#include "tests/support/ShippedGame.hpp"

#include "progression/ShopNew.hpp"
#include "progression/Upgrades.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"

namespace progressiontest {
namespace {

using platform::SaveStore;

// Every rewarded ad fails to show: no reward and no close ever come.
class AdThatCannotShow : public shipped::ShippedGame {
protected:
    AdThatCannotShow() : ShippedGame(platform::AdMode::Fail) {}
};

TEST_F(AdThatCannotShow, TheNewItemIsNotGivenAndTheVictoryGoesOnToTheClaim) {
    SaveStore::SetInt("LoadCount", 2);
    open("Level1");
    seconds(1.1f);
    SnakePropsPopup& popup = *SnakePropsPopup::instance.get();
    ASSERT_TRUE(popup.hasOffer());
    gm->Victory();
    ASSERT_TRUE(shown(Ui::instance->snakeSkinPanel));
    // An ad must be ready first, so that the press meets a failed showing and not a missing ad.
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
    ASSERT_TRUE(press(popup.keepItBtn.get()));
    seconds(1.f);
    EXPECT_FALSE(popup.isSnakePropDisplayed) << "dropped: no later ad pays it";
    EXPECT_TRUE(popup.hasOffer()) << "not given";
    EXPECT_TRUE(shown(Ui::instance->victorySubPanel)) << "the screen goes on";
    EXPECT_EQ(saved("totalAccessUnlocked"), -1);
}

TEST_F(AdThatCannotShow, AnUpgradeAskedForIsNotPaidByALaterAd) {
    open("Level1");
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
    ASSERT_TRUE(press(Upgrades::instance->snakeLengthButton.get()));
    // The flag marks the pending request; it has to be seen set here, or its being clear later
    // would prove nothing.
    EXPECT_TRUE(Upgrades::instance->isSnakeSizeRewarded);
    seconds(1.f);
    EXPECT_FALSE(Upgrades::instance->isSnakeSizeRewarded);
    PluginEssentials::instance->RewardedVideoCallBack_Old(); // a reward from elsewhere
    EXPECT_EQ(saved("snakeLevel"), 1);
}

// Every rewarded ad is closed by the player before it pays.
class AdClosedUnpaid : public shipped::ShippedGame {
protected:
    AdClosedUnpaid() : ShippedGame(platform::AdMode::Close) {}

    // Presses an offer paid by a rewarded ad and waits until that ad has closed.
    void askAndClose(platform::Button* offer) {
        ASSERT_TRUE(runUntil([this] { return rewardedLoaded() && !fullScreenAd(); }, 3.f));
        // Counted before the press, so that the wait ends on this ad's close and not on an earlier
        // one.
        const int closes = counts().rewarded.closes;
        ASSERT_TRUE(press(offer));
        ASSERT_TRUE(runUntil([&] { return counts().rewarded.closes > closes; }, 10.f));
        frame();
    }
};

TEST_F(AdClosedUnpaid, NeitherTheUpgradeNorTheShopsDiamondsArePaidByALaterAd) {
    open("Level1");
    askAndClose(Upgrades::instance->snakeLengthButton.get());
    EXPECT_FALSE(Upgrades::instance->isSnakeSizeRewarded);
    ASSERT_TRUE(press(Upgrades::instance->shopButton.get()));
    frame();
    ShopNew& shop = *ShopNew::instance.get();
    askAndClose(shop.addCointsBtns.get());
    EXPECT_FALSE(shop.diamondsRewardedAds);

    // One reward fired after both closes tests both requests at once: a flag still set would raise
    // the level or add diamonds.
    PluginEssentials::instance->RewardedVideoCallBack_Old(); // a reward from elsewhere
    EXPECT_EQ(saved("snakeLevel"), 1);
    EXPECT_EQ(saved("totalDiamond", 0), 0);
}

} // namespace
} // namespace progressiontest
