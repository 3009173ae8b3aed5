/*
 * Drives the input system with injected events and reads the result through the static Input
 * class, as game code does. Injected events wait in a queue until the engine steps, so a test
 * injects, calls frame() and then looks; the one-frame phases and flags are gone after the next
 * frame(). Screen and Application hold process-wide state, which the fixture sets before each test
 * and puts back afterwards.
 */
#include "platform/input/InputSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(engine.addSubsystem(std::make_unique<InputSystem>())) {
        // The expected pixel positions are worked out from this size.
        Screen::setSize(720, 1280);
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
    }
    ~InputTest() override {
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
        Screen::reset();
    }
    void frame() { engine.step(1.f / 60.f); }

    // The engine is declared before the reference because members are built in this order and the
    // reference is taken from the engine's subsystem.
    Engine engine;
    InputSystem& input;
};

TEST_F(InputTest, TouchPhasesAdvanceAndEndedTouchesGoTheFrameAfter) {
    input.injectTouch(TouchPhase::Began, 0.5f, 0.25f);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Fractions count y from the top; pixels count it from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(360.f, 960.f));

    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    input.injectTouch(TouchPhase::Moved, 0.6f, 0.25f);
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The finger went from 0.5 to 0.6 of the width: 0.1 * 720 = 72 pixels.
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 72.f, 1e-3f);

    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The movement belongs to its own frame and does not linger while the finger rests.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.f));

    input.injectTouch(TouchPhase::Ended, 0.6f, 0.25f);
    frame();
    // An ended touch is still counted for one frame, so that game code can see the Ended phase.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapQueuedAtOnceShowsBeganThenEndedAndActsAsPrimaryPointer) {
    // The press and the release are queued together but handed out over two frames; taken in one,
    // the Began phase would never be seen.
    input.injectTap(0.5f, 0.5f);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The touch also shows up as mouse button 0, with the same timing.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MouseFlagsLastOneFrameAndCountOnlyOnTheDesktop) {
    struct Case {
        RuntimePlatform platform;
        bool mouseCounts;
    };
    // The button is pressed, held for a frame and released on each platform. The release at the
    // end of a pass leaves nothing held for the next one.
    for (const Case c :
         {Case{RuntimePlatform::LinuxPlayer, true}, Case{RuntimePlatform::Android, false},
          Case{RuntimePlatform::IPhonePlayer, false}}) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        Application::setPlatform(c.platform);
        input.injectMouseButton(0, true, 0.25f, 0.5f);
        frame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), c.mouseCounts);
        EXPECT_EQ(Input::GetMouseButton(0), c.mouseCounts);
        frame();
        EXPECT_FALSE(Input::GetMouseButtonDown(0));
        // Held lasts as long as the button does, unlike the down flag, which has already gone.
        EXPECT_EQ(Input::GetMouseButton(0), c.mouseCounts);
        input.injectMouseButton(0, false, 0.25f, 0.5f);
        frame();
        EXPECT_EQ(Input::GetMouseButtonUp(0), c.mouseCounts);
        EXPECT_FALSE(Input::GetMouseButton(0));
        frame();
        EXPECT_FALSE(Input::GetMouseButtonUp(0));
    }
}

TEST_F(InputTest, KeyPressIsDownOneFrameThenUp) {
    // One call queues both the press and the release, a frame apart; the test sends no release of
    // its own.
    input.pressKey(KeyCode::Space);
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST(KeyCodeNames, InputFileSpellings) {
    EXPECT_EQ(keyCodeFromName("space"), KeyCode::Space);
    // Case does not matter, and some keys have a second spelling: "Enter" reads as Return, "esc"
    // as Escape.
    EXPECT_EQ(keyCodeFromName("Enter"), KeyCode::Return);
    EXPECT_EQ(keyCodeFromName("esc"), KeyCode::Escape);
    EXPECT_EQ(keyCodeFromName("left"), KeyCode::LeftArrow);
    EXPECT_EQ(keyCodeFromName("W"), KeyCode::W);
    EXPECT_EQ(keyCodeFromName("pad_start"), KeyCode::PadStart);
    // The whole name has to match; a longer word that starts with a key's name gives no value.
    EXPECT_FALSE(keyCodeFromName("spacebar"));
    EXPECT_FALSE(keyCodeFromName(""));
    // Every key has a name that reads back to it, the pad's buttons included.
    for (int k = static_cast<int>(KeyCode::Space); k <= static_cast<int>(KeyCode::PadStart); ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
    }
}

TEST(InputWithoutSystem, ReadsAsUntouched) {
    Engine engine;
    engine.step(1.f / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
    // Asking for a touch that does not exist gives a default one instead of failing.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

} // namespace
