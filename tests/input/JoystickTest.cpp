/*
 * Checks the direction the on-screen stick reports for touch, mouse, keys, gamepad and injected
 * values, and when it must report zero. Events go into the InputSystem, a frame passes, and the
 * stick is read through Horizontal(), Vertical() or Direction(). Whatever the source, the
 * direction stays inside the unit circle. The last test covers the static vibration record, which
 * needs no engine.
 */
#include "platform/input/Joystick.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/Vibration.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRect.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() : input(engine.addSubsystem(std::make_unique<InputSystem>())) {
        Screen::setSize(720, 1280);
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
        auto& o = engine.activeScene().CreateObject("JoyStick");
        o.setTag("JoyStick");
        stick = &o.AddComponent<Joystick>();
        stick->radius = 100.f; // no canvas: one reference pixel is one pixel at 720 x 1280
    }
    ~JoystickTest() override { Screen::reset(); }
    void frame() { engine.step(1.f / 60.f); }
    // Pixels relative to the screen centre, as fractions for injection.
    void touch(TouchPhase phase, float dx, float dy) {
        // Injection counts y from the top, so dy, which points up, is subtracted: dy = -25 gives
        // (640 + 25) / 1280.
        input.injectTouch(phase, (360.f + dx) / 720.f, (640.f - dy) / 1280.f);
    }

    Engine engine;
    InputSystem& input;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DragMapsOffsetOverRadiusInsideTheUnitCircle) {
    struct Case {
        float dx, dy, h, v;
    };
    // With a radius of 100, 50 pixels give 0.5 and 300 are cut to 1. (300, 300) is scaled back to
    // length 1, or 0.7071 on each axis, while (-60, 80) is exactly 100 long and stays as it is.
    // Two pixels are too few to count.
    const Case cases[] = {
        {50.f, 0.f, 0.5f, 0.f},           {0.f, -25.f, 0.f, -0.25f},  {300.f, 0.f, 1.f, 0.f},
        {300.f, 300.f, 0.7071f, 0.7071f}, {-60.f, 80.f, -0.6f, 0.8f}, {2.f, 0.f, 0.f, 0.f},
    };
    touch(TouchPhase::Began, 0.f, 0.f);
    frame();
    EXPECT_TRUE(stick->dragging());
    // The finger has gone down but not moved, so the drag begins at zero.
    EXPECT_EQ(stick->Horizontal(), 0.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        touch(TouchPhase::Moved, c.dx, c.dy);
        frame();
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-3f);
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-3f);
    }
    // The touch is still listed in the frame it ends, so a second frame is run before the stick is
    // expected to be free.
    touch(TouchPhase::Ended, 0.f, 0.f);
    frame();
    frame();
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
}

TEST_F(JoystickTest, DragFollowsTheMouseOnTheDesktopOnly) {
    input.injectMouseButton(0, true, 0.5f, 0.5f);
    frame();
    // 100 pixels to the right equal the radius, hence full deflection.
    input.injectMouseMove((360.f + 100.f) / 720.f, 0.5f);
    frame();
    EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-3f);
    input.injectMouseButton(0, false, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(stick->Horizontal(), 0.f);

    // The same press and move as above, now on a platform where the mouse does not count.
    Application::setPlatform(RuntimePlatform::Android);
    input.injectMouseButton(0, true, 0.5f, 0.5f);
    frame();
    input.injectMouseMove((360.f + 100.f) / 720.f, 0.5f);
    frame();
    EXPECT_EQ(stick->Horizontal(), 0.f);
    // The destructor resets only the screen, so the platform is put back here.
    Application::setPlatform(RuntimePlatform::LinuxPlayer);
}

TEST_F(JoystickTest, KeysGiveFullDeflectionWithDiagonalsNormalised) {
    struct Case {
        std::vector<KeyCode> keys;
        float h, v;
    };
    const std::vector<Case> cases = {
        {{KeyCode::RightArrow}, 1.f, 0.f},
        {{KeyCode::A}, -1.f, 0.f},
        {{KeyCode::UpArrow, KeyCode::RightArrow}, 0.7071f, 0.7071f},
        {{KeyCode::S, KeyCode::A}, -0.7071f, -0.7071f},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) {
            input.injectKey(k, true);
        }
        frame();
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-3f);
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-3f);
        // Keys stay held until released, so each case lets go of its own before the next one
        // presses.
        for (KeyCode k : c.keys) {
            input.injectKey(k, false);
        }
        frame();
        EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    }
}

TEST_F(JoystickTest, GamepadStickWorksBeyondItsDeadZone) {
    // The length is about 0.14, inside the dead zone.
    input.setGamepadStick({0.1f, 0.1f});
    frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    input.setGamepadStick({0.f, -0.8f});
    frame();
    // Beyond the dead zone the value passes through unchanged instead of being rescaled from the
    // zone's edge.
    EXPECT_NEAR(stick->Vertical(), -0.8f, 1e-4f);
    input.setGamepadStick({1.f, 1.f});
    frame();
    // A corner position of length 1.414 is cut back to the unit circle.
    EXPECT_NEAR(glm::length(stick->Direction()), 1.f, 1e-4f);
}

TEST_F(JoystickTest, OffOrHiddenReadsZeroButAnInvisibleStickStillWorks) {
    // An injected direction stays in force until clearJoystick(), so the zeros that follow come
    // from the stick being off and not from missing input.
    input.injectJoystick(0.f, 1.f);
    frame();
    EXPECT_EQ(stick->Vertical(), 1.f);

    stick->setEnabled(false);
    frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    stick->setEnabled(true);

    stick->gameObject().SetActive(false);
    frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
    stick->gameObject().SetActive(true);

    stick->showVisual = false;
    frame();
    // The value returns without a new injection, although nothing is drawn.
    EXPECT_EQ(stick->Vertical(), 1.f);

    input.clearJoystick();
    frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
}

TEST_F(JoystickTest, ShownWhileAFingerIsDownTakesThatFinger) {
    stick->gameObject().SetActive(false);
    // The Began phase passes while the stick is inactive, so it has to pick up a finger that is
    // already down. Full deflection after 100 pixels also shows that the centre was not placed at
    // the finger's new position, which would read zero.
    touch(TouchPhase::Began, 0.f, 0.f);
    frame();
    stick->gameObject().SetActive(true); // play begins with this touch
    touch(TouchPhase::Moved, 100.f, 0.f);
    frame();
    EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-3f);
}

TEST_F(JoystickTest, PressOnAButtonDoesNotGrabTheStick) {
    auto& canvas = engine.activeScene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& b = engine.activeScene().CreateObject("pause", &canvas);
    b.AddComponent<UiRect>().sizeDelta = {200.f, 200.f};
    b.AddComponent<Image>();
    b.AddComponent<Button>();
    // The press at the screen centre lands on the button. Where the finger went down decides who
    // owns it, so moving it afterwards does not start a drag.
    touch(TouchPhase::Began, 0.f, 0.f);
    frame();
    touch(TouchPhase::Moved, 100.f, 0.f);
    frame();
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->Horizontal(), 0.f);
}

TEST(VibrationRecord, KeepsTheLastRequest) {
    // The record is static and may hold requests from other tests.
    Vibration::resetRecord();
    Vibration::Vibrate(10);
    Vibration::Vibrate(20);
    EXPECT_EQ(Vibration::lastRequest(), 20);
    EXPECT_EQ(Vibration::requestCount(), 2);
    Vibration::Vibrate(-5);
    // A negative duration is recorded as 0 and still replaces the earlier 20.
    EXPECT_EQ(Vibration::lastRequest(), 0);
}

} // namespace
