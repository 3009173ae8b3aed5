/*
 * Drives the interface as a player would, with keys, pad, mouse and window focus, and checks which
 * button has the focus, what gets clicked and when a pause is asked for. The fixture builds one
 * scene and records clicks by button name and pause requests in order; the tests inject input,
 * step the engine and compare those records. Input and scene changes reach the focus in a stepped
 * frame, so a check of it comes after frame() or press(). The last test turns to the pause itself,
 * which holds the clock and the music until a resume or a scene load.
 */
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/BackgroundMusic.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GamePause.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A pause menu on a 720 x 1280 screen:
//
//              [Resume]                 (0, 250)
//     [Restart]        [Settings]       (-150, 0)  (150, 0)
//               [Quit]                  (0, -250)
//
// with a locked and a hidden button under it, and the HUD's own button outside any panel.
class PanelFocusTest : public ::testing::Test {
protected:
    PanelFocusTest()
        : input(engine.addSubsystem(std::make_unique<InputSystem>())),
          ui(engine.addSubsystem(std::make_unique<UiSystem>())) {
        Screen::setSize(720, 1280);
        AppFocus::reset();
        canvas = &engine.activeScene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        button("HudPause", canvas, {300, 560});
        menu = &panelObject("PauseMenu");
        button("Resume", menu, {0, 250});
        button("Restart", menu, {-150, 0});
        button("Settings", menu, {150, 0});
        button("Quit", menu, {0, -250});
        button("Locked", menu, {0, -450}).interactable = false;
        button("Hidden", menu, {-150, -450}).gameObject().SetActive(false);
        pauseMenu = menu->GetComponent<Panel>();
        requests = GamePause::requested().subscribe([this](PauseCause c) { asked.push_back(c); });
    }
    ~PanelFocusTest() override {
        AppFocus::reset();
        Screen::reset();
    }

    // Anchors at opposite corners with no sizeDelta stretch the panel over its whole parent. One
    // made later under the canvas is drawn over the earlier ones, which is how a test puts a
    // screen in front of the menu.
    GameObject& panelObject(const std::string& name) {
        GameObject& o = engine.activeScene().CreateObject(name, canvas);
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = {0.f, 0.f};
        r.anchorMax = {1.f, 1.f};
        r.sizeDelta = {0.f, 0.f};
        o.AddComponent<Image>();
        o.AddComponent<Panel>();
        return o;
    }
    // The click count is kept under the button's name, and its entry appears only with the first
    // click, so an empty map means nothing was clicked. Names have to differ, or the later button
    // replaces the earlier one in the lookup.
    Button& button(const std::string& name, GameObject* parent, glm::vec2 at) {
        GameObject& o = engine.activeScene().CreateObject(name, parent);
        auto& r = o.AddComponent<UiRect>();
        r.sizeDelta = {200.f, 90.f};
        r.anchoredPosition = at;
        o.AddComponent<Image>();
        Button& b = o.AddComponent<Button>();
        b.onClick.AddListener([this, name] { ++clicks[name]; });
        buttons[name] = &b;
        return b;
    }
    // Throws std::out_of_range for a name that button() has not registered, so a misspelt name
    // fails the test at once.
    Button* named(const std::string& name) { return buttons.at(name); }
    std::string focus() const {
        const Button* b = ui.focusedButton();
        return b ? b->gameObject().name() : "";
    }
    void frame() { engine.step(1.f / 60.f); }
    // A key pressed and let go, as a player (or an input script) does: two frames.
    void press(KeyCode key) {
        input.pressKey(key);
        frame();
        frame();
    }

    // Has to stay ahead of input and ui: members are built in this order, and the initialisers of
    // those two call the engine.
    Engine engine;
    InputSystem& input;
    UiSystem& ui;
    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    Panel* pauseMenu = nullptr;
    std::map<std::string, Button*> buttons;
    std::map<std::string, int> clicks;
    std::vector<PauseCause> asked;
    // Declared last and so destroyed first, before the vector its callback writes to.
    Subscription requests;
};

TEST_F(PanelFocusTest, ArrowsMoveTheFocusOverTheFrontPanelsButtonsAndEnterPressesIt) {
    frame();
    EXPECT_EQ(focus(), "Resume") << "its first button, in drawing order";
    EXPECT_TRUE(ui.focusVisible());
    // Each key and where the focus is after it: the nearest button that way, nothing when
    // none lies that way.
    const std::pair<KeyCode, const char*> walk[] = {
        {KeyCode::RightArrow, "Resume"},
        {KeyCode::DownArrow, "Restart"},
        {KeyCode::RightArrow, "Settings"},
        {KeyCode::RightArrow, "Settings"},
        {KeyCode::DownArrow, "Quit"},
        {KeyCode::DownArrow, "Quit"},
        {KeyCode::UpArrow, "Restart"},
        {KeyCode::UpArrow, "Resume"},
        {KeyCode::Tab, "Restart"},
        {KeyCode::Tab, "Settings"},
        {KeyCode::Tab, "Quit"},
        {KeyCode::Tab, "Resume"}, // locked and hidden ones are skipped
    };
    // Settings is 150 to the right of Resume but 250 below it, which does not count as lying to
    // the right. Down from Resume and up from Quit, Restart and Settings are equally far, and
    // Restart, the earlier one, wins. Locked is straight below Quit but cannot take the focus.
    for (const auto& [key, expected] : walk) {
        press(key);
        EXPECT_EQ(focus(), expected) << keyCodeName(key);
    }
    press(KeyCode::DownArrow);
    press(KeyCode::Return);
    press(KeyCode::PadA);
    // Return and the pad's A give one click each. Comparing the whole map also proves that no
    // other button was clicked.
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Restart", 2}}));

    // The pad's stick moves it once per push.
    input.setGamepadStick({0.9f, 0.f});
    frame();
    frame();
    EXPECT_EQ(focus(), "Settings");
    // The stick rests for a frame so that the next push is a new one. That push is mostly to the
    // left, and its 0.1 upwards must not send the focus up to Resume.
    input.setGamepadStick({0.f, 0.f});
    frame();
    input.setGamepadStick({-0.9f, 0.1f});
    frame();
    EXPECT_EQ(focus(), "Restart");

    // A press of the mouse hides the focus; the next key shows it again.
    input.setGamepadStick({0.f, 0.f});
    // Away from the buttons: 0.05 of the 720 width is 36, while the leftmost button starts at 360
    // - 150 - 100 = 110.
    input.injectMouseButton(0, true, 0.05f, 0.95f);
    frame();
    EXPECT_FALSE(ui.focusVisible());
    input.injectMouseButton(0, false, 0.05f, 0.95f);
    // The hidden focus was still on Restart, so this one key both shows it and moves it up to
    // Resume.
    press(KeyCode::UpArrow);
    EXPECT_TRUE(ui.focusVisible());
    EXPECT_EQ(focus(), "Resume");
    EXPECT_EQ(clicks.count("HudPause"), 0u) << "the HUD's button is in no panel";
}

TEST_F(PanelFocusTest, TheFocusLeavesAButtonThatGoesAndFollowsThePanelInFront) {
    // Set before the first frame, when the panel picks its starting button; without it that would
    // be Resume.
    pauseMenu->firstSelected = named("Settings");
    frame();
    EXPECT_EQ(focus(), "Settings");
    named("Settings")->interactable = false;
    frame();
    // firstSelected still names the locked button, so the choice falls back to the first usable
    // one in drawing order.
    EXPECT_EQ(focus(), "Resume");

    // The settings screen over the menu takes the keys, and gives them back when it goes.
    GameObject& settings = panelObject("SettingsScreen");
    Button& music = button("Music", &settings, {0, 100});
    Button& close = button("Close", &settings, {0, -100});
    settings.GetComponent<Panel>()->firstSelected = &music;
    settings.GetComponent<Panel>()->backButton = &close;
    close.onClick.AddListener([&] { settings.SetActive(false); });
    frame();
    EXPECT_EQ(focus(), "Music");
    press(KeyCode::DownArrow);
    EXPECT_EQ(focus(), "Close");
    // Escape presses Close through backButton: the click is counted, the listener hides the
    // screen, and the key goes no further.
    press(KeyCode::Escape);
    EXPECT_EQ(clicks["Close"], 1);
    EXPECT_FALSE(settings.activeSelf());
    EXPECT_EQ(focus(), "Resume");
    EXPECT_TRUE(asked.empty()) << "a panel that backs out takes the key";

    // The menu backs out through its resume button, by Escape or the pad's B.
    pauseMenu->backButton = named("Resume");
    press(KeyCode::Escape);
    press(KeyCode::PadB);
    EXPECT_EQ(clicks["Resume"], 2);
    // Code may listen instead.
    pauseMenu->backButton = nullptr;
    int backs = 0;
    pauseMenu->onBack.AddListener([&] { ++backs; });
    press(KeyCode::PadStart);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(PanelFocusTest, EscapeStartAndLosingTheFocusAskForAPauseWhenNoPanelTakesThem) {
    press(KeyCode::Escape); // a panel without a way back does not take it
    menu->SetActive(false);
    frame();
    EXPECT_EQ(focus(), "");
    press(KeyCode::Escape);
    press(KeyCode::PadStart);
    press(KeyCode::PadB); // B only backs out of panels
    press(KeyCode::Return);
    // This loss lasts two frames but asks for one pause. The focus has to be regained before
    // another loss asks again.
    AppFocus::lost();
    frame();
    frame();
    AppFocus::regained();
    frame();
    AppFocus::lost();
    frame();
    // The first Escape got past the open menu and the second met no panel. B and Return add
    // nothing to the list.
    EXPECT_EQ(asked,
              (std::vector<PauseCause>{PauseCause::Escape, PauseCause::Escape, PauseCause::PadStart,
                                       PauseCause::FocusLost, PauseCause::FocusLost}));
    EXPECT_TRUE(clicks.empty());
}

// Over an interface that keeps changing (panels in panels, a canvas in the canvas, buttons
// shown, hidden, locked, moved and added), the focus goes over exactly the buttons a walk over
// every element finds for the panel in front, in drawing order.
TEST_F(PanelFocusTest, GoesOverTheButtonsAWalkOfTheWholeInterfaceFindsForTheFrontPanel) {
    // What the front panel and its buttons are, by a walk over every element shown.
    auto expected = [] {
        Panel* front = nullptr;
        std::vector<std::pair<Button*, Panel*>> found;
        UiSystem::forEachActive([&](GameObject& o, const ScreenRect& rect) {
            // Elements come in drawing order, so the last enabled panel met is the one in front.
            if (Panel* p = o.GetComponent<Panel>(); p && p->enabled()) {
                front = p;
            }
            Button* b = o.GetComponent<Button>();
            if (b && b->isActiveAndEnabled() && b->interactable && rect.max.x > rect.min.x &&
                rect.max.y > rect.min.y) {
                found.emplace_back(b, o.GetComponentInParent<Panel>());
            }
        });
        std::vector<std::string> names;
        // Filtered after the walk, because a later element can still turn out to be the front
        // panel.
        for (const auto& [b, p] : found) {
            if (front && p == front) {
                names.push_back(b->gameObject().name());
            }
        }
        return names;
    };
    GameObject& inner = panelObject("Inner");
    inner.SetParent(menu, false);
    GameObject& nested = engine.activeScene().CreateObject("Nested", canvas);
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    GameObject& side = panelObject("Side");
    side.SetParent(&nested, false);
    // places holds the possible parents, all the objects a round may change. The canvas is missing
    // from the second, so no round hides it. New buttons join both, so buttons also end up inside
    // buttons.
    std::vector<GameObject*> places{canvas, menu, &inner, &nested, &side};
    std::vector<GameObject*> all{menu, &inner, &nested, &side};
    int made = 0;
    auto add = [&](GameObject* under) {
        // Five columns 120 apart and seven rows 150 apart: B7 is in column 2, row 1, at (0, -300).
        // The grid starts over after 35 buttons.
        const float x = static_cast<float>(made % 5) * 120.f - 240.f;
        const float y = static_cast<float>(made / 5 % 7) * 150.f - 450.f;
        Button& b = button("B" + std::to_string(made++), under, {x, y});
        // The counter has already moved on here, so the buttons without size are B6, B13 and so
        // on.
        if (made % 7 == 0) {
            b.gameObject().GetComponent<UiRect>()->sizeDelta = {0.f, 0.f}; // nothing to press
        }
        all.push_back(&b.gameObject());
        places.push_back(&b.gameObject());
    };
    // places grows by one with each call, so the index does not wrap: the first five buttons go
    // under the five containers and the next seven under B0 to B6.
    for (int i = 0; i < 12; ++i) {
        add(places[static_cast<std::size_t>(i) % places.size()]);
    }
    std::uint64_t seed = 11;
    // A linear congruential generator with a fixed seed, so each run makes the same changes.
    // Unsigned overflow wraps as intended, and the shift drops the low bits, which repeat soonest.
    // n must not be zero.
    auto next = [&seed](std::size_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((seed >> 33) % n);
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        GameObject* o = all[next(all.size())];
        switch (next(6)) {
        case 0:
            o->SetActive(!o->activeSelf());
            break;
        case 1:
            if (Panel* p = o->GetComponent<Panel>()) {
                p->setEnabled(!p->enabled());
            }
            break;
        case 2:
            nestedCanvas.setEnabled(!nestedCanvas.enabled());
            break;
        case 3:
            if (Button* b = o->GetComponent<Button>()) {
                b->interactable = !b->interactable;
            }
            break;
        case 4:
            add(places[next(places.size())]);
            break;
        default:
            // Only buttons move, and not under themselves or their own descendants, which would
            // close a loop in the hierarchy.
            if (GameObject* to = places[next(places.size())];
                to != o && !to->IsChildOf(*o) && o->GetComponent<Button>()) {
                o->SetParent(to, false);
            }
            break;
        }
        frame();
        const std::vector<std::string> want = expected();
        if (want.empty()) {
            EXPECT_EQ(focus(), "");
            continue;
        }
        // Which of the wanted buttons has the focus is left open, since it may have stayed or
        // moved on; the round of Tabs starts from wherever it is.
        const auto at = std::find(want.begin(), want.end(), focus());
        ASSERT_NE(at, want.end()) << "focus on " << focus();
        std::size_t i = static_cast<std::size_t>(at - want.begin());
        // As many Tabs as there are buttons go round once and end at the start: with three buttons
        // and the focus on index 1, the steps are 2, 0, 1.
        for (std::size_t k = 0; k < want.size(); ++k) {
            press(KeyCode::Tab);
            i = (i + 1) % want.size();
            EXPECT_EQ(focus(), want[i]);
        }
    }
}

// A pause holds the clock and the music and gives back exactly what was in force, a
// slow-motion finish's 0.3 included; a scene load ends it.
TEST_F(PanelFocusTest, APauseHoldsTheClockAndTheMusicAndGivesThemBack) {
    auto& audio = engine.addSubsystem(AudioSystem::createHeadless());
    GameObject& music = engine.activeScene().CreateObject("Music");
    auto& source = music.AddComponent<AudioSource>();
    AudioClip tune{"bgMusic", 3.f};
    source.clip = &tune;
    music.AddComponent<BackgroundMusic>();
    source.Play();
    ASSERT_TRUE(audio.isPlaying("bgMusic"));
    // Not 1, so a resume that merely restored normal speed would fail.
    Time::setTimeScale(0.3f);
    for (int round = 0; round < 2; ++round) {
        GamePause::pause();
        // A second pause finds the scale already at 0 and must not store that as the value to give
        // back. Pauses do not add up either: the single resume below ends both.
        GamePause::pause();
        EXPECT_TRUE(GamePause::isPaused());
        EXPECT_EQ(Time::timeScale(), 0.f);
        EXPECT_FALSE(audio.isPlaying("bgMusic"));
        const double before = engine.gameTime();
        frame();
        // Compared exactly, as a step at scale 0 must add nothing at all to the game time.
        EXPECT_EQ(engine.gameTime(), before);
        GamePause::resume();
        EXPECT_FALSE(GamePause::isPaused());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
        EXPECT_TRUE(audio.isPlaying("bgMusic"));
    }
    // The loader builds nothing and reports success, so index 0 can be loaded without any scene
    // data.
    engine.setBuildList({"Next"}, [](int, Scene&, std::string&) { return true; });
    GamePause::pause();
    ASSERT_TRUE(engine.loadNow(0));
    EXPECT_FALSE(GamePause::isPaused());
    // The load must give back the slowed clock as resume() does, not leave it at 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
}

} // namespace
