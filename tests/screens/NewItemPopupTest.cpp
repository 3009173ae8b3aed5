#include "tests/screens/ScreensFixture.hpp"

#include "level/GameManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"

namespace screenstest {
namespace {

using platform::SaveStore;

// A level with the new-item popup, the HUD's popup panel and a level manager (switched off: only
// its victory runs here). The popup sits outside the panel, which the HUD hides on its first
// frame: its timed checks run from the level's start.
class NewItemPopup : public ScreensFixture {
protected:
    NewItemPopup() {
        useScenes({[](Scene& s) {
            add<GameManager>(s, "GameManager").setEnabled(false);
            auto& ui = add<Ui>(s, "Hud");
            ui.victoryUi = s.CreateObject("Victory", &ui.gameObject());
            ui.victorySubPanel = s.CreateObject("Claim", &ui.gameObject());
            GameObject& panel = s.CreateObject("NewItem", &ui.gameObject());
            ui.snakeSkinPanel = panel;
            auto& popup = add<SnakePropsPopup>(s, "NewItemPopup");
            popup.noTHanksBwtn =
                s.CreateObject("NoThanks", &panel).AddComponent<platform::Button>();
        }});
    }
    SnakePropsPopup& popup() { return *SnakePropsPopup::instance.get(); }
};

TEST_F(NewItemPopup, OneSecondAfterLoadingThePopupKnowsWhatIsLeftToOffer) {
    struct Case {
        const char* what;
        int skins, accessories, savedCheck;
        bool totalFinished;
        int storedCheck; // -1: unchanged
        bool skin, accessory;
        std::vector<std::string> log;
    };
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
        run(1.f - 2 * kFrame);
        EXPECT_FALSE(popup().isSnakeSkinEnabled || popup().isSnakeAccessEnabled) << c.what;
        EXPECT_FALSE(popup().isSkinTotalFinished) << c.what;
        run(2 * kFrame);
        EXPECT_EQ(popup().isSkinTotalFinished, c.totalFinished) << c.what;
        EXPECT_EQ(popup().isSnakeSkinEnabled, c.skin) << c.what;
        EXPECT_EQ(popup().isSnakeAccessEnabled, c.accessory) << c.what;
        EXPECT_EQ(SaveStore::GetInt("Check"), c.storedCheck < 0 ? c.savedCheck : c.storedCheck)
            << c.what;
        EXPECT_EQ(log.lines(), c.log) << c.what;
    }
}

TEST_F(NewItemPopup, RefusingClosesThePopupAndTheVictoryGoesOn) {
    start(0);
    auto& gm = *GameManager::Instance.get();
    Ui& ui = *Ui::instance.get();
    ui.snakeSkinPanel->SetActive(true);
    const int runs = gm._victoryRuns;
    popup().noTHanksBwtn->Click();
    EXPECT_EQ(gm._victoryRuns, runs + 1);
    EXPECT_FALSE(ui.snakeSkinPanel->activeSelf());
    EXPECT_TRUE(ui.victorySubPanel->activeSelf());
}

} // namespace
} // namespace screenstest
