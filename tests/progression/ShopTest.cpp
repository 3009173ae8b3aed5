/*
 * Drives the skin shop through its buttons and checks purchases, reward skins, ads, selection and
 * the repair of saved values. Each test writes the save first, then loads the level and opens the
 * shop from the upgrade panel, because the shop takes its state from the saved keys. After a press
 * the tests compare the screen with what was saved. Positions count from zero, while the reward
 * keys count from one.
 */
#include "tests/support/ShippedGame.hpp"

#include "platform/render/Renderer.hpp"
#include "progression/ShopNew.hpp"
#include "progression/Upgrades.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/Ui.hpp"

namespace progressiontest {
namespace {

using platform::SaveStore;

// Indexed by skin position, so skin 5 costs 400.
const int kSkinPrices[] = {0, 100, 150, 200, 300, 400, 500, 650, 800, 1000};

// The skin shop of the first level, opened from the upgrade panel.
class SkinShop : public shipped::ShippedGame {
protected:
    // Loads the level; `tune` changes the shop before its first frame.
    void openShop(int diamonds, const std::function<void(ShopNew&)>& tune = {}) {
        SaveStore::SetInt("totalDiamond", diamonds);
        // Only loads, without running a frame, so that `tune` can still change the shop before its
        // first one.
        load(indexOf("Level1"));
        if (tune) {
            tune(shop());
        }
        frame();
        ASSERT_TRUE(press(Upgrades::instance->shopButton.get()));
        frame();
    }
    // Looked up on each call, since opening the level again puts another shop in its place.
    ShopNew& shop() { return *ShopNew::instance.get(); }
    bool buy() { return press(shop().unlockRandomButton.get()); }
    std::string price() {
        platform::GameObject* holder = shop().unlockRandomButton->gameObject().child(1);
        return holder->GetComponentInChildren<platform::Text>(true)->text;
    }
    bool owned(int k) {
        return shop().selectSkinBtns[static_cast<std::size_t>(k)]->gameObject().activeSelf();
    }
    int diamonds() { return saved("totalDiamond"); }
};

TEST_F(SkinShop, AFreshInstallOwnsSkinZeroShownSelectedAndOffersSkinOne) {
    openShop(0);
    EXPECT_TRUE(shown(Ui::instance->upgradePanel) == false);
    EXPECT_TRUE(owned(0));
    EXPECT_FALSE(owned(1));
    EXPECT_TRUE(shop().unlockedButton->gameObject().child(1)->activeSelf())
        << "the default marker: nothing selected yet";
    EXPECT_EQ(price(), "100");
    EXPECT_EQ(textOf(Ui::instance->shopGemText), "0");
}

TEST_F(SkinShop, DiamondsEqualToThePriceBuyTheNextSkinAndLeaveNothing) {
    openShop(100);
    ASSERT_TRUE(buy());
    EXPECT_TRUE(owned(1));
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(gm->totalDiamond, 0);
    EXPECT_EQ(saved("UnlockIndexValue"), 2);
    EXPECT_EQ(saved("totalSkinUnlocked"), 1);
    EXPECT_EQ(price(), "150");
    EXPECT_EQ(textOf(Ui::instance->shopGemText), "0");
    // Too few for the next one: nothing changes.
    ASSERT_TRUE(buy());
    EXPECT_EQ(saved("UnlockIndexValue"), 2);
    EXPECT_FALSE(owned(2));
}

TEST_F(SkinShop, ABuyWalksOverSkinsARewardGave) {
    SaveStore::SetInt("rewardSkin4", 1); // skins 3 and 4
    SaveStore::SetInt("rewardSkin5", 1);
    SaveStore::SetInt("UnlockIndexValue", 3);
    openShop(5000);
    EXPECT_TRUE(owned(3) && owned(4)) << "shown owned from their reward keys";
    ASSERT_TRUE(buy());
    // The position on sale, 3, is already given, as is 4, so the buy lands on 5: 5000 - 400 leaves
    // 4600, and the next position is 6.
    EXPECT_EQ(diamonds(), 5000 - kSkinPrices[5]) << "charged the price of skin 5";
    EXPECT_TRUE(owned(5));
    EXPECT_EQ(shop().unlockIndex, 6);
    EXPECT_EQ(saved("UnlockIndexValue"), 6);
}

TEST_F(SkinShop, APressThatWouldBuyNothingChargesNothing) {
    struct Case {
        const char* what;
        int unlockIndex;
        std::vector<int> given; // skins granted by rewards
        std::function<void(ShopNew&)> tune;
        bool buttonShown; // the buy button after the press
    };
    const Case cases[] = {
        {"every skin from the next one on already given",
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {},
         false},
        {"the positions on sale end at 6, the rest given up to there",
         4,
         {4, 5},
         [](ShopNew& s) { s.maxSkinCount = 6; },
         true},
        {"no price for the next skin", 6, {}, [](ShopNew& s) { s.buyValues.resize(6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty save: rewardSkin7 left from the first would make position 6
        // count as given in the third.
        SaveStore::Close();
        SaveStore::SetInt("UnlockIndexValue", c.unlockIndex);
        for (int k : c.given) {
            SaveStore::SetInt("rewardSkin" + std::to_string(k + 1), 1);
        }
        // The balance is far above the highest price, so a refused buy cannot be down to a lack of
        // diamonds.
        openShop(100000, c.tune);
        buy();
        EXPECT_EQ(diamonds(), 100000);
        EXPECT_EQ(gm->totalDiamond, 100000);
        EXPECT_EQ(saved("totalSkinUnlocked", 0), 0);
        EXPECT_EQ(shown(shop().unlockRandomButton), c.buttonShown);
    }
}

TEST_F(SkinShop, EverythingBoughtHidesTheBuyButtonAndThePriceHasNoEntryToRead) {
    // Position 9 is the last and costs 1000; buying it moves the next position to 10, one past the
    // end of the prices.
    SaveStore::SetInt("UnlockIndexValue", 9);
    openShop(1000);
    ASSERT_TRUE(buy());
    EXPECT_EQ(saved("UnlockIndexValue"), 10);
    EXPECT_FALSE(shown(shop().unlockRandomButton));
    EXPECT_EQ(price(), "") << "no entry past the last price";
    // The next load: still hidden, nothing to price.
    openShop(1000);
    EXPECT_FALSE(shown(shop().unlockRandomButton));
    EXPECT_EQ(price(), "");
}

TEST_F(SkinShop, SelectingARewardSkinThenABoughtOneLeavesOnlyTheBoughtChoice) {
    SaveStore::SetInt("RewardUnlocked1", 1);
    openShop(0);
    // The first child of a reward button is what selects the skin once earned; the button itself
    // asks for the ad.
    platform::GameObject& pick = *shop().rewardSkinBtns[0]->gameObject().child(0);
    ASSERT_TRUE(shown(&pick)) << "an earned reward skin can be picked";
    ASSERT_TRUE(press(pick.GetComponent<platform::Button>()));
    EXPECT_EQ(saved("LastSelectedMaterial"), 0);
    EXPECT_FALSE(SaveStore::HasKey("SelectedSnakeIndex"));
    EXPECT_EQ(shop().snakeBodyRenderer->sharedMaterial(), shop().snakeBodyMaterialRewarded[0]);

    ASSERT_TRUE(press(shop().selectSkinBtns[0].get()));
    EXPECT_EQ(saved("SelectedSnakeIndex"), 0);
    // The bought choice has to remove the reward key; with both saved, a load would find two
    // selections.
    EXPECT_FALSE(SaveStore::HasKey("LastSelectedMaterial"));
    EXPECT_EQ(shop().snakeBodyRenderer->sharedMaterial(), shop().snakeBodyMaterial[0]);
    EXPECT_TRUE(shop().selectedSkinBtns[0]->gameObject().activeSelf());
    EXPECT_FALSE(shop().rewardSkinBtnsSelected[0]->gameObject().activeSelf());
}

TEST_F(SkinShop, RewardedAdsGrantAReskinAndFiftyDiamonds) {
    openShop(10);
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
    ASSERT_TRUE(press(shop().rewardSkinBtns[1].get()));
    // Long enough for the ad to pay, which it does after 5 s.
    seconds(6.f);
    EXPECT_EQ(saved("RewardUnlocked2"), 1);
    EXPECT_EQ(saved("RewardIndexValue"), 1);
    EXPECT_TRUE(shop().rewardSkinBtns[1]->gameObject().child(0)->activeSelf());
    EXPECT_TRUE(shop().rewardSkinBtns[1]->gameObject().child(2)->activeSelf());
    EXPECT_FALSE(shop().rewardSnakeSkin_2);

    // The second offer needs an ad of its own, loaded after the first was used up.
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
    ASSERT_TRUE(press(shop().addCointsBtns.get()));
    seconds(6.f);
    EXPECT_EQ(diamonds(), 60);
    EXPECT_EQ(textOf(Ui::instance->shopGemText), "60");
    EXPECT_FALSE(shop().diamondsRewardedAds);
}

TEST_F(SkinShop, ClosingReloadsTheLevelWhichWearsTheChoice) {
    SaveStore::SetInt("UnlockIndexValue", 3);
    openShop(0);
    ASSERT_TRUE(press(shop().selectSkinBtns[2].get()));
    // Kept only to compare addresses; it must not be followed once the level has been reloaded.
    const GameManager* before = gm;
    ASSERT_TRUE(press(shop().closeShopBtn.get()));
    // The two waits bracket the delay: at 1.4 s the old manager is still there, at 1.6 s the
    // reload is due.
    seconds(1.4f);
    EXPECT_EQ(GameManager::Instance.get(), before);
    seconds(0.2f);
    frame();
    ASSERT_NE(GameManager::Instance.get(), before) << "reloaded 1.5 s after the close";
    // The fixture's pointer still names the old manager and has to be renewed before it is used.
    gm = GameManager::Instance.get();
    EXPECT_EQ(gm->_snakeHeadRenderer->sharedMaterial(), gm->snakeHeadMaterial[2]);
}

TEST_F(SkinShop, SavedPositionsOutsideTheShopAreMendedWithOneLine) {
    struct Case {
        const char* what;
        const char* key;
        int value;
        int unlockIndex;
        const char* line;
    };
    // -3 is raised to 1 and 99 is lowered to 10, the position after the last skin. The selected
    // skin 42 is not replaced: it is ignored, and the position on sale keeps its first value, 1.
    const Case cases[] = {
        {"below the first", "UnlockIndexValue", -3, 1,
         "Saved progress: UnlockIndexValue holds -3, outside 1 to 2147483647; using 1"},
        {"past the last", "UnlockIndexValue", 99, 10,
         "Saved progress: UnlockIndexValue holds 99, outside 1 to 10; using 10"},
        {"a selected skin past the list", "SelectedSnakeIndex", 42, 1,
         "Shop: the selected skin 42 is not in this shop; no skin is shown selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveStore::Close();
        SaveStore::SetInt(c.key, c.value);
        // Has to exist before the shop opens, as the lines are written during the opening.
        platform::LogCapture log;
        openShop(0);
        EXPECT_EQ(shop().unlockIndex, c.unlockIndex);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << c.line;
        // No case leaves a valid selection, so every marker stays off, also where only the
        // position on sale was bad.
        for (const auto& marker : shop().selectedSkinBtns) {
            EXPECT_FALSE(marker->gameObject().activeSelf());
        }
    }
}

} // namespace
} // namespace progressiontest
