/*
 * Drives a level and its shop through button presses, then checks accessories by what lands in the
 * save store and on the prop lists of the shop's snake and the snake in play. Shop tests write
 * their save values first and then call openPage, which sets the diamonds, loads the level and
 * walks to the accessory page, so the load sees those values. Positions count from 0, and -1 means
 * nothing is worn or selected.
 */
#include "tests/support/ShippedGame.hpp"

#include "progression/ShopNew.hpp"
#include "progression/SnakeAccessories.hpp"
#include "progression/SnakePropsHandler.hpp"
#include "progression/Upgrades.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"

namespace progressiontest {
namespace {

using platform::SaveStore;

// Indexed by accessory position, so the last of the ten, position 9, costs 900.
const int kAccessoryPrices[] = {80, 120, 160, 220, 280, 350, 450, 550, 700, 900};

// The accessory page of the first level's shop, and the snake in play that wears one.
class AccessoryPage : public shipped::ShippedGame {
protected:
    // Returns void because ASSERT_TRUE can only be used in a function that does. Each call
    // overwrites the saved diamonds.
    void openPage(int diamonds) {
        SaveStore::SetInt("totalDiamond", diamonds);
        open("Level1");
        ASSERT_TRUE(press(Upgrades::instance->shopButton.get()));
        ASSERT_TRUE(press(ShopNew::instance->accessoryPageBtn.get()));
        frame();
    }
    SnakeAccessories& page() { return *SnakeAccessories::instance.get(); }
    bool buy() { return press(page().unlockRandomButton.get()); }
    // Gives the position of the active prop, or -1 when none is. A second active prop fails the
    // test but the loop goes on, so the last one found is returned.
    static int worn(const std::vector<platform::Ref<platform::GameObject>>& props) {
        int shownAt = -1;
        for (std::size_t k = 0; k < props.size(); ++k) {
            if (props[k]->activeSelf()) {
                EXPECT_EQ(shownAt, -1) << "one accessory at a time";
                shownAt = static_cast<int>(k);
            }
        }
        return shownAt;
    }
};

TEST_F(AccessoryPage, AFreshInstallOwnsAndWearsNothingAndOffersTheFirst) {
    openPage(0);
    EXPECT_TRUE(shown(ShopNew::instance->accessoryPage));
    EXPECT_FALSE(shown(ShopNew::instance->skinPage));
    for (const auto& select : page().selectSkinBtns) {
        EXPECT_FALSE(select->gameObject().activeSelf());
    }
    EXPECT_EQ(page().selectedIndex, -1);
    EXPECT_EQ(worn(page().props), -1);
    EXPECT_EQ(worn(SnakePropsHandler::instance->props), -1);
    platform::GameObject* holder = page().unlockRandomButton->gameObject().child(1);
    EXPECT_EQ(holder->GetComponentInChildren<platform::Text>(true)->text, "80");
}

TEST_F(AccessoryPage, TheLastPositionIsBoughtOnceAndRecordedLikeEveryOther) {
    // Starts at the last position, so a single sale takes the index to 10, one past the end, and
    // leaves 99100 diamonds.
    SaveStore::SetInt("UnlockIndexValueAccess", 9);
    openPage(100000);
    ASSERT_TRUE(buy());
    EXPECT_EQ(saved("totalDiamond"), 100000 - kAccessoryPrices[9]);
    EXPECT_EQ(saved("UnlockIndexValueAccess"), 10) << "accessory 9 is owned";
    EXPECT_EQ(saved("totalAccessUnlocked"), 1);
    EXPECT_FALSE(buy()) << "nothing is left to sell";
    page().UnlockRandom(); // and a press that reaches the page anyway
    EXPECT_EQ(saved("totalDiamond"), 100000 - kAccessoryPrices[9]);
    EXPECT_EQ(saved("totalAccessUnlocked"), 1);
    // Owned on the next load as well.
    openPage(0);
    EXPECT_TRUE(page().selectSkinBtns[9]->gameObject().activeSelf());
    EXPECT_FALSE(shown(page().unlockRandomButton));
}

TEST_F(AccessoryPage, DiamondsEqualToThePriceBuyAndGrantedOnesAreWalkedOver) {
    // The reward keys count from 1 while positions count from 0. Starting at 2, the sale passes
    // over 2 and 3, sells 4 for exactly 280 and leaves the index at 5.
    SaveStore::SetInt("rewardAccessSkin3", 1); // accessories 2 and 3
    SaveStore::SetInt("rewardAccessSkin4", 1);
    SaveStore::SetInt("UnlockIndexValueAccess", 2);
    openPage(kAccessoryPrices[4]);
    ASSERT_TRUE(buy());
    EXPECT_EQ(saved("totalDiamond"), 0);
    EXPECT_TRUE(page().selectSkinBtns[4]->gameObject().activeSelf());
    EXPECT_EQ(saved("UnlockIndexValueAccess"), 5);
    // Too few for the next one: the offer of more diamonds.
    ShopNew::instance->addCointsBtns->gameObject().SetActive(false);
    // True here only means the button took the press. With 0 diamonds left and position 5 priced
    // at 350, nothing is sold.
    ASSERT_TRUE(buy());
    EXPECT_EQ(saved("UnlockIndexValueAccess"), 5);
    EXPECT_TRUE(shown(ShopNew::instance->addCointsBtns));
}

TEST_F(AccessoryPage, WornInTheShopAndThenInPlayAfterTheReload) {
    // An index of 4 makes positions 0 to 3 owned, so 3 is the highest that can be picked.
    SaveStore::SetInt("UnlockIndexValueAccess", 4);
    openPage(0);
    ASSERT_TRUE(press(page().selectSkinBtns[3].get()));
    EXPECT_EQ(worn(page().props), 3) << "on the shop's snake";
    EXPECT_EQ(saved("SelectedSnakeIndexAccess"), 3);
    EXPECT_TRUE(page().selectedSkinBtns[3]->gameObject().activeSelf());
    ASSERT_TRUE(press(ShopNew::instance->closeShopBtn.get()));
    // Kept only to compare addresses after the reload, never dereferenced.
    const SnakePropsHandler* before = SnakePropsHandler::instance.get();
    seconds(1.6f);
    frame();
    ASSERT_NE(SnakePropsHandler::instance.get(), before) << "the level was reloaded";
    EXPECT_EQ(worn(SnakePropsHandler::instance->props), 3) << "on the snake in play";
    EXPECT_EQ(SnakePropsHandler::instance->snakePropIndex, 3);
}

TEST_F(AccessoryPage, AnAccessoryTakenFromTheNewItemPopupIsWornAtOnce) {
    SaveStore::SetInt("LoadCount", 2);
    open("Level1"); // a fresh install's first pick is an accessory
    seconds(1.1f);
    SnakePropsPopup& popup = *SnakePropsPopup::instance.get();
    ASSERT_TRUE(popup.isSnakeAccessEnabled && popup.hasOffer());
    // Copied before the victory, so the later checks compare against the item first offered.
    const int item = popup.unlockButton->gameObject().GetComponent<RewardUnlockChecker>()->id;
    gm->Victory();
    ASSERT_TRUE(shown(Ui::instance->snakeSkinPanel));
    // The reward has to be loaded before the keep button is pressed, so this waits up to 3 seconds
    // for it.
    ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
    ASSERT_TRUE(press(popup.keepItBtn.get()));
    EXPECT_FALSE(shown(Ui::instance->snakeSkinPanel));
    seconds(6.f);
    EXPECT_EQ(saved("totalAccessUnlocked"), 1);
    EXPECT_EQ(saved("rewardAccessSkin" + std::to_string(item + 1)), 1);
    EXPECT_EQ(saved("SelectedSnakeIndexAccess"), item);
    EXPECT_EQ(worn(SnakePropsHandler::instance->props), item);
    EXPECT_TRUE(shown(Ui::instance->victorySubPanel)) << "the victory goes on to the claim";
    EXPECT_TRUE(shown(Ui::instance->normalClaimBtn));
    EXPECT_FALSE(popup.isSnakePropDisplayed);
}

TEST_F(AccessoryPage, SavedPositionsOutsideThePageAreMendedWithOneLine) {
    struct Case {
        const char* key;
        int value;
        int unlockIndex, selected;
        const char* line;
    };
    // A bad unlock index moves to the nearest bound, -3 to 0 and 99 to 10. A bad selection is not
    // moved to 9 but drops to -1, so the snake wears nothing.
    const Case cases[] = {
        {"UnlockIndexValueAccess", -3, 0, -1,
         "Saved progress: UnlockIndexValueAccess holds -3, outside 0 to 2147483647; using 0"},
        {"UnlockIndexValueAccess", 99, 10, -1,
         "Saved progress: UnlockIndexValueAccess holds 99, outside 0 to 10; using 10"},
        {"SelectedSnakeIndexAccess", 12, 0, -1,
         "Saved progress: SelectedSnakeIndexAccess holds 12, outside -1 to 9; using -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Keeps one case from leaking into the next: the third expects an unlock index of 0 right
        // after the second ended at 10.
        SaveStore::Close();
        SaveStore::SetInt(c.key, c.value);
        // Capturing has to begin before the level opens, as the line is expected while the page is
        // being opened.
        platform::LogCapture log;
        openPage(0);
        EXPECT_EQ(page().unlockIndex, c.unlockIndex);
        EXPECT_EQ(page().selectedIndex, c.selected);
        EXPECT_EQ(worn(SnakePropsHandler::instance->props), -1);
        const std::vector<std::string> lines = log.lines();
        // Exactly one match is required, so a value reported twice during the same opening fails
        // as well as one never reported.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1);
    }
}

} // namespace
} // namespace progressiontest
