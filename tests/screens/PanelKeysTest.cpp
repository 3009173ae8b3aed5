#include "tests/support/ShippedGame.hpp"

#include "platform/input/KeyCode.hpp"
#include "platform/ui/UiSystem.hpp"
#include "progression/Upgrades.hpp"
#include "screens/KeyOpenChest.hpp"
#include "screens/Notice.hpp"
#include "screens/SnakePropsPopup.hpp"

#include <functional>
#include <string>

namespace {

using platform::KeyCode;
using platform::SaveStore;

// The result panels of a shipped level, worked with keys alone as a player without a mouse does.
class PanelKeys : public shipped::ShippedGame {
protected:
    explicit PanelKeys(platform::AdMode ads = platform::AdMode::Fill) : ShippedGame(ads) {}

    void key(KeyCode k) {
        input->pressKey(k);
        frame(2);
    }
    platform::Button* focused() { return platform::UiSystem::current()->focusedButton(); }
    static platform::Button* button(const platform::Ref<platform::GameObject>& o) {
        return o ? o->GetComponent<platform::Button>() : nullptr;
    }
    // Keys and claims as on a fresh install (each case sets what it needs).
    static void fresh() {
        SaveStore::SetInt("totalKey", 0);
        SaveStore::SetInt("LoadCount", 0);
    }
    // The level won with its interstitial gone (its panel's first offer wants a rewarded ad).
    void win() {
        gm->Victory();
        ASSERT_TRUE(runUntil([&] { return rewardedLoaded() && !fullScreenAd(); }, 6.f));
    }
};

// Each panel comes up with the focus on its first button, drawn as focused; Enter presses that
// button, Escape backs out where the panel has a way back.
TEST_F(PanelKeys, EveryResultPanelComesUpFocusedAndIsWorkedByKeys) {
    struct Case {
        const char* panel;
        std::function<void()> store; // saved progress before the level loads
        std::function<void()> bring; // brings the panel up
        std::function<platform::Button*()> first;
        KeyCode key;
        std::function<bool()> done; // what the key brought about
    };
    const Case cases[] = {
        {"claim", [] {}, [&] { win(); }, [&] { return button(ui->claim3xBtn); }, KeyCode::Return,
         [&] { return ui->claimRewardedClicked; }},
        {"defeat", [] {}, [&] { fail(); }, [&] { return button(ui->retryBtn->gameObject()); },
         KeyCode::Return,
         [&] {
             seconds(0.6f);
             return GameManager::Instance.get() != gm;
         }},
        {"key chest", [] { SaveStore::SetInt("totalKey", 3); }, [&] { win(); },
         [&] { return KeyOpenChest::instance->maskButtons[0].get(); }, KeyCode::PadA,
         [&] { return KeyOpenChest::instance->buttonPressCount == 1; }},
        {"new item", [] { SaveStore::SetInt("LoadCount", 2); },
         [&] {
             seconds(1.1f);
             win();
         },
         [&] { return SnakePropsPopup::instance->keepItBtn.get(); }, KeyCode::Escape,
         [&] { return shown(ui->victorySubPanel) && !shown(ui->snakeSkinPanel); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        fresh();
        c.store();
        start(indexOf("Level4"));
        c.bring();
        frame();
        EXPECT_EQ(focused(), c.first());
        EXPECT_TRUE(platform::UiSystem::current()->focusVisible());
        key(c.key);
        EXPECT_TRUE(c.done());
    }
}

class NoVideo : public PanelKeys {
protected:
    NoVideo() : PanelKeys(platform::AdMode::NoFill) {}
};

// With no ad to show, every rewarded offer says so for a moment instead of doing nothing.
TEST_F(NoVideo, ARewardedOfferWithNoAdToShowSaysSoForAMoment) {
    struct Case {
        const char* offer;
        std::function<void()> store;
        std::function<void()> bring;
        std::function<platform::Button*()> offerButton;
    };
    const Case cases[] = {
        {"revive", [] {}, [&] { fail(); }, [&] { return ui->reviveBtn.get(); }},
        {"multiplier", [] {}, [&] { gm->Victory(); }, [&] { return button(ui->claim3xBtn); }},
        {"three more keys", [] { SaveStore::SetInt("totalKey", 3); }, [&] { gm->Victory(); },
         [&] { return KeyOpenChest::instance->extra3keysBtn.get(); }},
        {"new item", [] { SaveStore::SetInt("LoadCount", 2); },
         [&] {
             seconds(1.1f);
             gm->Victory();
         },
         [&] { return SnakePropsPopup::instance->keepItBtn.get(); }},
        {"upgrade without the gold", [] {}, [] {},
         [&] { return Upgrades::instance->snakeLengthButton.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        fresh();
        c.store();
        start(indexOf("Level4"));
        c.bring();
        seconds(1.f);
        Notice* notice = Notice::instance.get();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isShown());
        platform::Button* offer = c.offerButton();
        ASSERT_TRUE(press(platform::Ref<platform::Button>(offer)));
        frame();
        EXPECT_TRUE(notice->isShown());
        EXPECT_EQ(textOf(notice->label), "No video available right now");
        seconds(notice->seconds + 0.1f);
        EXPECT_FALSE(notice->isShown()) << "gone after a moment";
    }
}

} // namespace
