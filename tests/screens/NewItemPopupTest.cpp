/*
 * Checks which item the new-item popup offers after a win, how it alternates between skins and
 * accessories, and what taking or refusing the offer does. One second after the level starts, the
 * popup reads the unlock counts and the saved "Check" turn, picks a kind and an item, and stores
 * the next turn. The store and the shelf positions therefore have to be set before the scene
 * loads, and item flags before that second is over. The victory code then shows either the popup's
 * panel or the claim panel, depending on whether there is an offer.
 */
#include "tests/screens/ItemShelf.hpp"
#include "tests/screens/ScreensFixture.hpp"

#include "level/GameManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"

#include <set>

namespace screenstest {
namespace {

using platform::SaveStore;

// A level with the new-item popup, the HUD's popup panel with its picture, a level manager
// (switched off: only its victory runs here) and two shops of ten items, whose next items on
// sale the test chooses. The popup sits outside the panel, which the HUD hides on its first
// frame: its timed checks run from the level's start.
class NewItemPopup : public ScreensFixture {
protected:
    NewItemPopup() {
        // Captures this because the fill runs at each load, not here: it reads nextSkin and
        // nextAccess as the test has set them by then, and replaces both shelves.
        useScenes({[this](Scene& s) {
            add<GameManager>(s, "GameManager").setEnabled(false);
            auto& ui = add<Ui>(s, "Hud");
            ui.victoryUi = s.CreateObject("Victory", &ui.gameObject());
            ui.victorySubPanel = s.CreateObject("Claim", &ui.gameObject());
            GameObject& panel = s.CreateObject("NewItem", &ui.gameObject());
            ui.snakeSkinPanel = panel;
            auto& popup = add<SnakePropsPopup>(s, "NewItemPopup");
            popup.noTHanksBwtn =
                s.CreateObject("NoThanks", &panel).AddComponent<platform::Button>();
            popup.SnakeDisplayImage = s.CreateObject("Picture", &panel);
            popup.SnakeDisplayImage->AddComponent<platform::Image>();
            skins = ItemShelf::make(s, ItemShop::Kind::Skins, 10, "Skin", nextSkin);
            accessories = ItemShelf::make(s, ItemShop::Kind::Accessories, 10, "Access", nextAccess);
            // The popup and the shelf share the same pictures, which lets a test trace the
            // displayed sprite back to a shop position.
            popup.snakeImageSkin = skins->pictures;
            popup.snakeImageAccess = accessories->pictures;
        }});
    }
    SnakePropsPopup& popup() { return *SnakePropsPopup::instance.get(); }
    // The shop position of the offered item in its shelf, or -1.
    int offered(const ItemShelf& shelf) {
        for (std::size_t k = 0; k < shelf.buttons.size(); ++k) {
            if (popup().unlockButton == shelf.buttons[k].get()) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
    // Loads the level and runs it past the pick, one second after the first frame.
    void pick() {
        start(0);
        run(1.f);
    }

    // Zero-based shop positions of the next item on sale. With ten items per shelf, 10 means that
    // nothing is left on sale.
    int nextSkin = 1;
    int nextAccess = 0;
    // Belongs to the scene loaded last, so buttons and markers have to be fetched again after
    // another start().
    std::shared_ptr<ItemShelf> skins;
    std::shared_ptr<ItemShelf> accessories;
};

TEST_F(NewItemPopup, OneSecondAfterLoadingThePopupKnowsWhatIsLeftToOffer) {
    struct Case {
        const char* what;
        // An even value gives the accessories their turn and an odd one the skins, as long as both
        // kinds have something left.
        int skins, accessories, savedCheck;
        bool totalFinished;
        int storedCheck; // -1: unchanged
        bool skin, accessory;
        std::vector<std::string> log;
    };
    // A normal pick flips the turn: 0 becomes 1 with an accessory, 1 becomes 0 with a skin. Once
    // the skins are used up, the accessory pick counts on instead, from 3 to 4. With both used up,
    // nothing is written.
    const Case cases[] = {
        {"fresh install: an accessory first", 0, 0, 0, false, 1, false, true, {}},
        {"then a skin", 0, 0, 1, false, 0, true, false, {}},
        {"every skin won: accessories count on", 8, 5, 3, false, 4, false, true, {"isFinished"}},
        {"every accessory won: skins", 2, 10, 1, false, 0, true, false, {"isFinishedAccess"}},
        {"everything won", 8, 10, 1, true, -1, false, false, {"isFinished", "isFinishedAccess"}},
    };
    for (const Case& c : cases) {
        SaveStore::Close();
        SaveStore::SetInt("totalSkinUnlocked", c.skins);
        SaveStore::SetInt("totalAccessUnlocked", c.accessories);
        SaveStore::SetInt("Check", c.savedCheck);
        platform::LogCapture log;
        start(0);
        // Two frames short of the second nothing may be decided yet; the two frames that follow
        // complete it.
        run(1.f - 2 * kFrame);
        EXPECT_FALSE(popup().isSnakeSkinEnabled || popup().isSnakeAccessEnabled) << c.what;
        EXPECT_FALSE(popup().isSkinTotalFinished) << c.what;
        run(2 * kFrame);
        EXPECT_EQ(popup().isSkinTotalFinished, c.totalFinished) << c.what;
        EXPECT_EQ(popup().isSnakeSkinEnabled, c.skin) << c.what;
        EXPECT_EQ(popup().isSnakeAccessEnabled, c.accessory) << c.what;
        EXPECT_EQ(SaveStore::GetInt("Check"), c.storedCheck < 0 ? c.savedCheck : c.storedCheck)
            << c.what;
        EXPECT_EQ(popup().hasOffer(), c.skin || c.accessory) << c.what;
        std::vector<std::string> flags;
        for (const std::string& line : log.lines()) {
            // A test for the prefix, which both finish messages share; other lines logged during
            // the load are not part of this check.
            if (line.rfind("isFinished", 0) == 0) {
                flags.push_back(line);
            }
        }
        EXPECT_EQ(flags, c.log) << c.what;
    }
}

TEST_F(NewItemPopup, OffersAnItemAfterTheNextOnSaleUnlessItIsTheLastOne) {
    struct Case {
        const char* what;
        int next;
        std::set<int> offered; // shop positions offered over the loads
    };
    // With position 7 next, the candidates are 7, 8 and 9, and the draw skips the first, leaving 8
    // or 9. With position 9 next there is a single candidate, so the first one has to be allowed.
    const Case cases[] = {
        {"three candidates: positions 1 and 2, never the next on sale", 7, {8, 9}},
        {"one candidate: always it", 9, {9}},
    };
    for (const Case& c : cases) {
        nextAccess = c.next;
        std::set<int> seen;
        // If both outcomes are equally likely, 24 loads miss one of them about once in eight
        // million runs.
        for (int load = 0; load < 24; ++load) {
            // Each pick stores 1 in "Check", which would hand the next load to the skins.
            SaveStore::Close(); // an accessory's turn every time
            pick();
            ASSERT_TRUE(popup().isSnakeAccessEnabled) << c.what;
            seen.insert(offered(*accessories));
            EXPECT_EQ(accessories->itemShowing(
                          popup().SnakeDisplayImage->GetComponent<platform::Image>()->sprite),
                      offered(*accessories))
                << c.what << ": the popup shows the offered item";
        }
        EXPECT_EQ(seen, c.offered) << c.what;
    }
}

TEST_F(NewItemPopup, CandidatesLeaveOutWhatARewardGranted) {
    nextSkin = 2;
    SaveStore::SetInt("Check", 1); // a skin's turn
    start(0);
    // The flags go in between loading and the pick: start() builds new shelves, and the candidates
    // are gathered at the one-second mark.
    skins->marker(3).isUnlocked = true;
    skins->marker(5).isUnlocked = true;
    run(1.f);
    std::vector<std::string> candidates;
    for (const auto& picture : popup().snakeSkin) {
        candidates.push_back(picture->name());
    }
    // Positions 2 to 9 are still to be sold; without 3 and 5 six remain, in shop order.
    EXPECT_EQ(candidates,
              (std::vector<std::string>{"SkinPicture2", "SkinPicture4", "SkinPicture6",
                                        "SkinPicture7", "SkinPicture8", "SkinPicture9"}));
    // Pictures and buttons are kept in two lists, so a granted item has to be left out of both.
    EXPECT_EQ(popup().selectButtonSkin.size(), candidates.size());
}

TEST_F(NewItemPopup, WithNothingLeftOfItsKindTheOtherKindIsOfferedElseNothing) {
    struct Case {
        const char* what;
        int nextSkin, nextAccess, check;
        bool skin, accessory;
        int storedCheck;
    };
    // The stored turn follows the kind really offered: a skin leaves 0 and an accessory 1, even
    // when it stands in for the other kind. Without an offer the value stays as it was.
    const Case cases[] = {
        {"no accessory on sale: a skin instead", 3, 10, 0, true, false, 0},
        {"no skin on sale: an accessory instead", 10, 4, 1, false, true, 1},
        {"nothing on sale: no offer", 10, 10, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SaveStore::Close();
        SaveStore::SetInt("Check", c.check);
        SaveStore::SetInt("LoadCount", 2);
        nextSkin = c.nextSkin;
        nextAccess = c.nextAccess;
        pick();
        EXPECT_EQ(popup().isSnakeSkinEnabled, c.skin) << c.what;
        EXPECT_EQ(popup().isSnakeAccessEnabled, c.accessory) << c.what;
        EXPECT_EQ(popup().hasOffer(), c.skin || c.accessory) << c.what;
        EXPECT_EQ(SaveStore::GetInt("Check"), c.storedCheck) << c.what;
        // The victory after two claims shows the popup only when there is something in it.
        Ui& ui = *Ui::instance.get();
        // Set on the HUD as well as in the store, so the victory below sees two claims whatever
        // the HUD has done with the saved value by now.
        ui.loadCount = 2;
        GameManager::Instance->Victory();
        // Exactly one of the two panels is up, so a victory without an offer still leads to the
        // claim.
        EXPECT_EQ(ui.snakeSkinPanel->activeSelf(), c.skin || c.accessory) << c.what;
        EXPECT_EQ(ui.victorySubPanel->activeSelf(), !(c.skin || c.accessory)) << c.what;
    }
}

TEST_F(NewItemPopup, UnlockGivesTheOfferedItemAndRecordsItsGrant) {
    nextAccess = 9; // one candidate: accessory 9
    pick();
    ASSERT_EQ(offered(*accessories), 9);
    popup().Unlock();
    EXPECT_TRUE(accessories->marker(9).isUnlocked);
    // The marker is the third child of the slot that holds the button, so this depends on the
    // order in which the shelf builds a slot.
    EXPECT_TRUE(accessories->buttons[9]->gameObject().parent()->child(2)->activeSelf())
        << "the slot's owned marker";
    // The key counts from one: shop position 9 is stored as number 10.
    EXPECT_EQ(SaveStore::GetInt("rewardAccessSkin10"), 1);
    // A single entry shows that the grant was reported once and for this position.
    EXPECT_EQ(accessories->given, std::vector<int>{9});
    EXPECT_TRUE(skins->given.empty());
}

TEST_F(NewItemPopup, RefusingClosesThePopupAndTheVictoryGoesOn) {
    start(0);
    // Without the service hub the take button does nothing; the popup stays and can be refused.
    popup().keepItBtn = GameManager::Instance->gameObject().AddComponent<platform::Button>();
    run(1.f);
    popup().keepItBtn->Click();
    EXPECT_FALSE(popup().isSnakePropDisplayed);
    auto& gm = *GameManager::Instance.get();
    Ui& ui = *Ui::instance.get();
    // Opened by hand, since no victory has run yet and the refusal needs an open panel to close.
    ui.snakeSkinPanel->SetActive(true);
    const int runs = gm._victoryRuns;
    popup().noTHanksBwtn->Click();
    // Refusing runs the victory once more, and this time it goes on to the claim panel instead of
    // showing the popup again.
    EXPECT_EQ(gm._victoryRuns, runs + 1);
    EXPECT_FALSE(ui.snakeSkinPanel->activeSelf());
    EXPECT_TRUE(ui.victorySubPanel->activeSelf());
}

} // namespace
} // namespace screenstest
