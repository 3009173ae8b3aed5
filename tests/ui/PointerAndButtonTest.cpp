/*
 * Drives pointer hit-testing and button clicks through a real Engine, with injected touches, taps
 * and mouse moves standing in for a device. The fixture builds one small canvas, and the tests
 * queue input, step frames and then read EventSystem or the button's state. Input takes effect
 * only when a frame is stepped, so the number of frames between an injection and a check matters.
 * Click handlers are covered both as code listeners and as "Component.Method" names resolved on a
 * target object.
 */
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"

#include <gtest/gtest.h>

using namespace platform;

// A handler that content names on a button.
class ClickCounter : public Component {
public:
    // The string given here is the second half of the handler name "ClickCounter.Count" that the
    // tests put on the button.
    static void Reflect(TypeBuilder<ClickCounter>& t) { t.method("Count", &ClickCounter::Count); }
    void Count() { ++clicks; }
    int clicks = 0;
};
COIL_REGISTER_COMPONENT(ClickCounter)

namespace {

// A 720 x 1280 screen with a full-screen upgrade panel holding a 200 x 100 button at the
// centre; the panel's backdrop takes no taps.
class ScreenUiTest : public ::testing::Test {
protected:
    ScreenUiTest()
        : input(engine.addSubsystem(std::make_unique<InputSystem>())),
          ui(engine.addSubsystem(std::make_unique<UiSystem>())) {
        // Screen size and platform are static state, not part of the engine, so the destructor has
        // to put them back.
        Screen::setSize(720, 1280);
        Application::setPlatform(RuntimePlatform::Android);
        Scene& s = engine.activeScene();
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &s.CreateObject("upgradePanel", &canvas);
        auto& pr = panel->AddComponent<UiRect>();
        // Anchors from 0 to 1 with a zero sizeDelta stretch the panel over its whole parent.
        pr.anchorMin = {0.f, 0.f};
        pr.anchorMax = {1.f, 1.f};
        pr.sizeDelta = {0.f, 0.f};
        panel->AddComponent<Image>().raycastTarget = false;
        auto& b = s.CreateObject("nextBtn", panel);
        b.AddComponent<UiRect>().sizeDelta = {200.f, 100.f};
        b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        auto& label = s.CreateObject("label", &b);
        label.AddComponent<Text>().text = "NEXT";
        // The handler's object sits outside the canvas, so deactivating the panel or button leaves
        // the counter itself active.
        handlerObject = &s.CreateObject("Ui");
        counter = &handlerObject->AddComponent<ClickCounter>();
    }
    ~ScreenUiTest() override {
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
        Screen::reset();
    }
    void frame() { engine.step(1.f / 60.f); }
    // Must ask while finger 3 is still down, hence the result is stored before the release. The
    // frames after it let the touch finish before the next call reuses the same id.
    bool overUiAfterTouch(float x01, float y01) {
        input.injectTouch(TouchPhase::Began, x01, y01, 3);
        frame();
        const bool over = EventSystem::IsPointerOverGameObject(3);
        input.injectTouch(TouchPhase::Ended, x01, y01, 3);
        frame();
        frame();
        return over;
    }

    // Must stay declared before input and ui: members initialise in declaration order, and both
    // references come from engine.addSubsystem.
    Engine engine;
    InputSystem& input;
    UiSystem& ui;
    GameObject* panel = nullptr;
    Button* button = nullptr;
    GameObject* handlerObject = nullptr;
    ClickCounter* counter = nullptr;
};

TEST_F(ScreenUiTest, PointerIsOverUiOnlyOnActiveElementsThatTakeTaps) {
    EXPECT_TRUE(overUiAfterTouch(0.5f, 0.5f));   // the button
    // The button spans x 260 to 460 and y 590 to 690; this touch lands at 0.6 * 720 = 432 and 0.52
    // * 1280 = 665.6, just inside.
    EXPECT_TRUE(overUiAfterTouch(0.6f, 0.52f));  // its edge region
    EXPECT_FALSE(overUiAfterTouch(0.5f, 0.2f));  // the backdrop lets taps through
    EXPECT_FALSE(overUiAfterTouch(0.05f, 0.9f)); // nothing there
    // Only the parent is switched off, yet the button below it must stop counting too.
    panel->SetActive(false);
    EXPECT_FALSE(overUiAfterTouch(0.5f, 0.5f));
    panel->SetActive(true);
    button->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(overUiAfterTouch(0.5f, 0.5f)); // a button takes taps by itself
    // The image's raycastTarget is still off, so neither it nor the disabled button takes the
    // touch.
    button->setEnabled(false);
    EXPECT_FALSE(overUiAfterTouch(0.5f, 0.5f));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7)); // no such finger
}

TEST_F(ScreenUiTest, PrimaryPointerFollowsTheFirstFingerOrTheDesktopMouse) {
    input.injectTouch(TouchPhase::Began, 0.5f, 0.5f);
    frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    input.injectTouch(TouchPhase::Ended, 0.5f, 0.5f);
    frame();
    frame();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()); // no finger on a phone

    // From here the pointer without an id is the mouse, which counts by hovering alone, with no
    // button held.
    Application::setPlatform(RuntimePlatform::LinuxPlayer);
    input.injectMouseMove(0.5f, 0.5f);
    frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    input.injectMouseMove(0.1f, 0.1f);
    frame();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(ScreenUiTest, ClickRunsContentAndCodeHandlersOnceAndNothingWhenNotInteractable) {
    int code = 0;
    button->onClick.AddListener([&] { ++code; });
    // Targets and methods are parallel lists: entry i of one pairs with entry i of the other, so
    // both must grow together.
    button->onClickTargets.emplace_back(handlerObject);
    button->onClickMethods.emplace_back("ClickCounter.Count");
    EXPECT_TRUE(button->validateHandlers()) << button->validateHandlers().message();

    button->Click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(counter->clicks, 1);

    button->interactable = false;
    button->Click();
    // Restored so that the next Click is blocked by the inactive object alone.
    button->interactable = true;
    button->gameObject().SetActive(false);
    button->Click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ScreenUiTest, TapOnTheButtonClicksItOnRelease) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // One injected tap spans two frames: the press shows after the first, the release and its
    // click after the second.
    input.injectTap(0.5f, 0.5f);
    frame();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(clicks, 0);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());

    // Pressed on the button, let go elsewhere: no click.
    input.injectTouch(TouchPhase::Began, 0.5f, 0.5f);
    frame();
    // The move and the release are queued for the same frame, ending at pixel (72, 128), well
    // outside the button.
    input.injectTouch(TouchPhase::Moved, 0.1f, 0.1f);
    input.injectTouch(TouchPhase::Ended, 0.1f, 0.1f);
    frame();
    frame();
    EXPECT_EQ(clicks, 1);

    // A tap on a button that is not interactable does nothing either.
    button->interactable = false;
    input.injectTap(0.5f, 0.5f);
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenUiTest, BadContentHandlersAreReportedNotRun) {
    // The fault text is a fragment expected both in the validation message and in the line logged
    // by Click.
    struct Case {
        const char* method;
        const char* fault;
    };
    for (const Case c : {Case{"ClickCounter", "is not Component.Method"},
                         Case{"Nothing.Count", "no component Nothing"},
                         Case{"ClickCounter.Missing", "has no method Missing"},
                         Case{"Button.Click", "Ui has no Button"}}) {
        SCOPED_TRACE(c.method);
        // Assigning whole lists drops the previous case's pair, so each round has exactly one bad
        // handler and one log line.
        button->onClickTargets = {Ref<GameObject>(handlerObject)};
        button->onClickMethods = {c.method};
        EXPECT_NE(button->validateHandlers().message().find(c.fault), std::string::npos)
            << button->validateHandlers().message();
        // Starts capturing after validation, so the single expected line is the one from Click.
        LogCapture log;
        button->Click();
        // An ASSERT, because the next line indexes the first entry and must not run on an empty
        // log.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos);
    }
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_FALSE(button->AddPersistentListener(*handlerObject, "ClickCounter.Nope"));
    // The last bad pair is still in the lists; clearing both leaves the listener added next as the
    // only one, so it alone takes clicks from 0 to 1.
    button->onClickTargets.clear();
    button->onClickMethods.clear();
    EXPECT_TRUE(button->AddPersistentListener(*handlerObject, "ClickCounter.Count"));
    button->Click();
    EXPECT_EQ(counter->clicks, 1);
}

} // namespace
