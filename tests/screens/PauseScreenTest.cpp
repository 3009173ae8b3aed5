#include "tests/support/ShippedGame.hpp"

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/KeyCode.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/GamePause.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiSystem.hpp"
#include "screens/PauseMenu.hpp"
#include "screens/SettingsPanel.hpp"

#include <functional>
#include <string>

namespace {

using platform::GamePause;
using platform::KeyCode;
using platform::Time;

// A shipped level in play, paused and worked the way a player does: keys, the pad and the
// window's focus through the engine's input layer, buttons by their clicks.
class PauseScreen : public shipped::ShippedGame {
protected:
    void play(const std::string& level) {
        open(level);
        beginPlay();
        ui = Ui::instance.get();
        menu = ui->gameObject().Find("PauseMenu")->GetComponent<PauseMenu>();
        ASSERT_NE(menu, nullptr);
    }
    // A key pressed and let go: two frames.
    void key(KeyCode k) {
        input->pressKey(k);
        frame(2);
    }
    bool musicPaused() { return engine.subsystem<platform::AudioSystem>()->musicPaused(); }
    platform::Button* focused() { return platform::UiSystem::current()->focusedButton(); }
    SettingsPanel& settings() { return *menu->settings.get(); }

    PauseMenu* menu = nullptr;
};

// Each way of pausing, from each time scale the game may be at: the clock and the music stop
// under the overlay, and resuming gives back the scale that was in force.
TEST_F(PauseScreen, PausingStopsTheClockAndTheMusicAndResumingGivesBackTheScaleInForce) {
    struct Case {
        const char* what;
        float scale; // the game's own, as play, the slow-motion finish or a gift cage's ad set it
        std::function<void()> pause;
        std::function<void()> resume;
    };
    const Case cases[] = {
        {"Escape twice", 1.f, [this] { key(KeyCode::Escape); }, [this] { key(KeyCode::Escape); }},
        {"the pad's Start twice, in slow motion", 0.2f, [this] { key(KeyCode::PadStart); },
         [this] { key(KeyCode::PadStart); }},
        {"the focus lost, then Resume", 0.6f,
         [this] {
             platform::AppFocus::lost();
             frame();
             platform::AppFocus::regained();
             frame();
         },
         [this] { ASSERT_TRUE(press(menu->resumeBtn)); }},
        {"the HUD's pause glyph, then Escape", 0.f, [this] { ASSERT_TRUE(press(ui->home)); },
         [this] { key(KeyCode::Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play("Level4");
        Time::setTimeScale(c.scale);
        frame();
        c.pause();
        ASSERT_TRUE(menu->isShown());
        EXPECT_TRUE(GamePause::isPaused());
        EXPECT_EQ(Time::timeScale(), 0.f);
        EXPECT_TRUE(musicPaused());
        const float clock = Time::time();
        seconds(1.f);
        EXPECT_EQ(Time::time(), clock) << "no game time passes under the overlay";
        EXPECT_TRUE(menu->isShown());

        c.resume();
        EXPECT_FALSE(menu->isShown());
        EXPECT_FALSE(GamePause::isPaused());
        EXPECT_EQ(Time::timeScale(), c.scale);
        EXPECT_FALSE(musicPaused());
        Time::setTimeScale(1.f);
    }
}

// A gift cage's interstitial holds the game at 0; the ad closes while the game is paused, and
// its close sets the game going again, but only once the player resumes.
TEST_F(PauseScreen, AnAdThatClosesDuringThePauseSetsTheScaleThatResumingGivesBack) {
    play("Level4");
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }, 3.f));
    hub().ShowInterstitialAds();
    Time::setTimeScale(0.f);
    frame();
    ASSERT_TRUE(fullScreenAd());
    key(KeyCode::Escape);
    ASSERT_TRUE(GamePause::isPaused());
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 5.f));
    frame();
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(Time::timeScale(), 0.f) << "still paused";
    key(KeyCode::Escape);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// Restart restarts the level; Quit ends the run. The HUD's own pause button still restarts.
TEST_F(PauseScreen, RestartReloadsTheLevelAndQuitEndsTheRun) {
    play("Level4");
    const GameManager* before = gm;
    key(KeyCode::Escape);
    ASSERT_TRUE(press(menu->restartBtn));
    EXPECT_FALSE(GamePause::isPaused());
    seconds(0.6f);
    EXPECT_NE(GameManager::Instance.get(), before) << "the level was loaded again";

    play("Level4");
    platform::Application::clearQuit();
    key(KeyCode::Escape);
    ASSERT_TRUE(press(menu->quitBtn));
    EXPECT_TRUE(platform::Application::quitRequested());
    platform::Application::clearQuit();
}

// The overlay and the settings over it, by keys alone: the focus starts on Resume, Enter presses
// what it is on, Escape backs out of the front panel.
TEST_F(PauseScreen, ThePauseScreenAndItsSettingsWorkByKeys) {
    play("Level4");
    key(KeyCode::Escape);
    EXPECT_EQ(focused(), menu->resumeBtn.get());
    EXPECT_TRUE(platform::UiSystem::current()->focusVisible());
    key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), menu->restartBtn.get());
    key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), menu->settingsBtn.get());
    key(KeyCode::Return);
    ASSERT_TRUE(settings().isOpen());
    EXPECT_EQ(focused(), settings().musicDownBtn.get());
    key(KeyCode::Return);
    key(KeyCode::Return);
    EXPECT_FLOAT_EQ(engine.subsystem<platform::AudioSystem>()->musicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(platform::SaveStore::GetFloat("settingsMusicVolume", -1.f), 0.8f);
    EXPECT_EQ(textOf(settings().musicText), "80%");

    key(KeyCode::Escape);
    EXPECT_FALSE(settings().isOpen());
    EXPECT_TRUE(menu->isShown()) << "Escape backs out of the settings alone";
    EXPECT_EQ(Time::timeScale(), 0.f);
    key(KeyCode::Escape);
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// The vibration switch is the hub's, for the run: flipped in the settings it shows on the HUD's
// glyph and outlives the level, and the HUD's glyph buttons wear what they do.
TEST_F(PauseScreen, TheVibrationSwitchOfTheSettingsIsTheHubsAndTheHudShowsIt) {
    play("Level4");
    auto glyph = [&](const platform::Ref<platform::Button>& b) {
        const platform::Image* g = b->gameObject().Find("Glyph")->GetComponent<platform::Image>();
        return g && g->sprite ? g->sprite->name() : std::string("<none>");
    };
    EXPECT_EQ(glyph(ui->pause), "GlyphRestart");
    EXPECT_EQ(glyph(ui->home), "GlyphPause");
    const platform::Ref<platform::Button> vibration(
        ui->vibrationImg->gameObject().GetComponent<platform::Button>());
    EXPECT_EQ(glyph(vibration), "GlyphVibrationOn");

    key(KeyCode::Escape);
    ASSERT_TRUE(press(menu->settingsBtn));
    ASSERT_TRUE(press(settings().vibrationBtn));
    EXPECT_FALSE(hub().isVibrationOn);
    EXPECT_EQ(textOf(settings().vibrationText), "VIBRATION OFF");
    key(KeyCode::Escape);
    key(KeyCode::Escape);
    frame();
    EXPECT_EQ(glyph(vibration), "GlyphVibrationOff");

    play("Level5");
    EXPECT_FALSE(hub().isVibrationOn);
    const platform::Ref<platform::Button> again(
        ui->vibrationImg->gameObject().GetComponent<platform::Button>());
    EXPECT_EQ(glyph(again), "GlyphVibrationOff");
}

} // namespace
