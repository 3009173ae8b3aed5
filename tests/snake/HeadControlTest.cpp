/*
 * Feeds touches, mouse presses and joystick values to the snake's head and checks the flags,
 * velocity and constraints that follow. Tests first call build(), often with a function that adds
 * objects to the scene, then advance time with frame() or seconds(). Input is injected before a
 * step and its effect read after it. Play counts as begun when isAbilitiesDisabled is true and the
 * joystick's object is active; tests that steer call beginPlay() before they push the stick.
 */
#include "SnakeFixture.hpp"

#include "platform/core/Time.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/Tutorial.hpp"

#include <glm/geometric.hpp>

namespace snake_test {
namespace {

using HeadControl = SnakeFixture;

// A button in the middle of the screen (upper half), like the upgrade panel's.
void addButton(Scene& s) {
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& b = s.CreateObject("upgradeBtn", &canvas);
    auto& rect = b.AddComponent<UiRect>();
    // With both anchors at one point the rect does not stretch with the screen, so sizeDelta alone
    // gives its size, 300 by 200. The 0.75 counts from the bottom, so the button lies a quarter of
    // the way down from the top.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.75f};
    rect.sizeDelta = {300.f, 200.f};
    b.AddComponent<Image>();
    b.AddComponent<Button>();
}

enum class Press { Touch, TouchOnButton, Mouse, MouseOnButton };

struct FirstTouchCase {
    const char* name;
    RuntimePlatform platform;
    Press press;
    // Expected both for isAbilitiesDisabled and for the joystick object's active state, since the
    // two must change together.
    bool begins;
};

class FirstTouch : public SnakeFixture, public ::testing::WithParamInterface<FirstTouchCase> {};

TEST_P(FirstTouch, BeginsPlayOnlyOnOpenGroundAndByMouseOnlyOnDesktop) {
    const FirstTouchCase& c = GetParam();
    build(addButton);
    // The platform decides whether a mouse press counts: the same press on open ground begins play
    // on LinuxPlayer and must be ignored on Android.
    Application::setPlatform(c.platform);
    frame();
    const bool onButton = c.press == Press::TouchOnButton || c.press == Press::MouseOnButton;
    // Input counts from the top and anchors from the bottom, so 1 - 0.75 = 0.25 hits the button,
    // while 0.8 is open ground well below it.
    const float y = onButton ? 0.25f : 0.8f; // fractions of the screen from the top
    if (c.press == Press::Touch || c.press == Press::TouchOnButton) {
        input.injectTap(0.5f, y);
    } else {
        // Only the press is injected, with no release, so play has to begin on the press itself.
        input.injectMouseButton(0, true, 0.5f, y);
    }
    frame();
    EXPECT_EQ(movement->isAbilitiesDisabled, c.begins);
    EXPECT_EQ(movement->joyStick->gameObject().activeSelf(), c.begins);
}

// The lambda makes each case's name the suffix of its test, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Presses, FirstTouch,
    ::testing::Values(
        FirstTouchCase{"PhoneTouch", RuntimePlatform::Android, Press::Touch, true},
        FirstTouchCase{"IosTouch", RuntimePlatform::IPhonePlayer, Press::Touch, true},
        FirstTouchCase{"DesktopTouch", RuntimePlatform::LinuxPlayer, Press::Touch, true},
        FirstTouchCase{"PhoneTouchOnButton", RuntimePlatform::Android, Press::TouchOnButton, false},
        FirstTouchCase{"DesktopTouchOnButton", RuntimePlatform::LinuxPlayer, Press::TouchOnButton,
                       false},
        FirstTouchCase{"DesktopMouse", RuntimePlatform::LinuxPlayer, Press::Mouse, true},
        FirstTouchCase{"DesktopMouseOnButton", RuntimePlatform::LinuxPlayer, Press::MouseOnButton,
                       false},
        FirstTouchCase{"PhoneMouse", RuntimePlatform::Android, Press::Mouse, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadControl, TouchesWhileSwitchedOffOrAlreadyMovingDoNotBeginPlay) {
    build();
    movement->setEnabled(false); // the level's first second
    frame();
    // This finger goes down while the component is off, so its Began phase passes unused.
    input.injectTouch(TouchPhase::Began, 0.5f, 0.5f);
    frame();
    EXPECT_FALSE(movement->isAbilitiesDisabled);

    movement->setEnabled(true);
    // The same finger is still down but only moves. Switching the component on must not turn a
    // held touch into a first touch.
    input.injectTouch(TouchPhase::Moved, 0.55f, 0.5f);
    frame(3);
    EXPECT_FALSE(movement->isAbilitiesDisabled);
    EXPECT_FALSE(movement->joyStick->gameObject().activeSelf());

    // Lifting the old finger lets the tap below count as a fresh touch, which does begin play.
    input.injectTouch(TouchPhase::Ended, 0.55f, 0.5f);
    frame(2);
    tap();
    EXPECT_TRUE(movement->isAbilitiesDisabled);
    EXPECT_TRUE(movement->joyStick->gameObject().activeSelf());
    // The body is frozen in place and the head kept level.
    EXPECT_EQ(segments[0]->GetComponent<Rigidbody>()->constraints(),
              RigidbodyConstraints::FreezeAll);
    // X and Z stay free so that the head can travel over the ground, while its height and all
    // rotation are locked.
    EXPECT_EQ(headBody->constraints(),
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
}

TEST_F(HeadControl, LevelManagerHoldsTheHeadOffForTheFirstSecond) {
    build([&](Scene& s) {
        gm->setEnabled(true);
        GameObject& holder = s.CreateObject("Targets");
        holder.setTag("Target");
        s.CreateObject("Person", &holder);
    });
    frame();
    EXPECT_FALSE(movement->enabled());
    // One frame, 0.3 s, the tap and 0.7 s add up to just over a second, so the first tap falls
    // inside the hold and the second after it.
    seconds(0.3f);
    tap();
    EXPECT_FALSE(movement->isAbilitiesDisabled);
    seconds(0.7f);
    EXPECT_TRUE(movement->enabled());
    tap();
    EXPECT_TRUE(movement->isAbilitiesDisabled);
}

TEST_F(HeadControl, ReleasedJoystickStopsTheHeadButKeepsItsFacing) {
    build();
    frame();
    beginPlay();
    input.injectJoystick(1.f, 0.f);
    frame(10);
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // that stick x turns the model to world +x.
    EXPECT_NEAR(glm::dot(model->forward(), glm::vec3(1, 0, 0)), 1.f, 1e-5f);
    EXPECT_NEAR(headBody->velocity().x, gm->snakeHeadFollowSpeed, 1e-3f);

    input.injectJoystick(0.f, 0.f);
    frame(3);
    EXPECT_NEAR(glm::dot(model->forward(), glm::vec3(1, 0, 0)), 1.f, 1e-5f);
    // The last pushed direction is kept when the stick returns to zero; a zero vector here would
    // leave the head with no facing.
    EXPECT_EQ(movement->dirRefValue, glm::vec3(1, 0, 0));
    EXPECT_NEAR(headBody->velocity().x, 0.f, 1e-4f);
    EXPECT_NEAR(headBody->velocity().z, 0.f, 1e-4f);

    // A diagonal push moves at the same speed as a straight one.
    input.injectJoystick(0.5f, 0.5f);
    frame(3);
    const glm::vec3 vel = headBody->velocity();
    // The push (0.5, 0.5) is only about 0.71 long, yet full speed is expected: the stick sets the
    // direction and not the speed. Vertical velocity is left out of the length.
    EXPECT_NEAR(glm::length(glm::vec3(vel.x, 0.f, vel.z)), gm->snakeHeadFollowSpeed, 1e-3f);
}

struct BodyStartCase {
    const char* name;
    std::vector<glm::vec2> pushes;
    bool bodyOn;
};

class BodyStart : public SnakeFixture, public ::testing::WithParamInterface<BodyStartCase> {};

TEST_P(BodyStart, BodyComesAlongOnlyWithAPositivePush) {
    build();
    frame();
    beginPlay();
    // Pushes are applied in order, three frames each, and only the state after the last one is
    // checked.
    for (const glm::vec2& push : GetParam().pushes) {
        input.injectJoystick(push.x, push.y);
        frame(3);
    }
    EXPECT_EQ(movement->_start, GetParam().bodyOn ? 1 : 0);
    for (GameObject* seg : segments) {
        EXPECT_EQ(seg->GetComponent<FollowObject>()->enabled(), GetParam().bodyOn);
    }
}

// One component above zero is enough: (0.3, -0.9) switches the body on although its sum is
// negative, while (-0.7, -0.7) does not.
INSTANTIATE_TEST_SUITE_P(
    Pushes, BodyStart,
    ::testing::Values(BodyStartCase{"Left", {{-1.f, 0.f}}, false},
                      BodyStartCase{"Back", {{0.f, -1.f}}, false},
                      BodyStartCase{"BackLeft", {{-0.7f, -0.7f}}, false},
                      BodyStartCase{"Right", {{1.f, 0.f}}, true},
                      BodyStartCase{"Forward", {{0.f, 1.f}}, true},
                      BodyStartCase{"LeftThenSlightlyRight", {{-1.f, 0.f}, {0.3f, -0.9f}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadControl, FallFailsTheLevelHalfASecondLaterEvenAfterLandingAndOnlyOnce) {
    build();
    frame();
    beginPlay();
    ground->SetActive(false);
    frame(2); // the ground check misses, the next physics step starts the fall check
    ground->SetActive(true);
    frame();
    EXPECT_TRUE(movement->isGrounded);
    // Landing does not cancel the check that is already running, so the level still fails when the
    // delay ends.
    EXPECT_TRUE(movement->_isStatusCheck);
    EXPECT_FALSE(gm->isLevelFailed);

    seconds(0.4f);
    EXPECT_FALSE(gm->isLevelFailed);
    // The waits add up to 0.55 s plus a few frames, just past the half second.
    seconds(0.15f);
    EXPECT_TRUE(gm->isLevelFailed);

    // A later fall in the same level is not watched again.
    gm->isLevelFailed = false;
    ground->SetActive(false);
    // Three times the delay, long enough for a second fall check to have failed the level if one
    // had started.
    seconds(1.5f);
    EXPECT_FALSE(movement->isGrounded);
    EXPECT_FALSE(gm->isLevelFailed);
}

TEST_F(HeadControl, StoppedSnakeCountsAsGroundedAndDoesNotSteer) {
    build();
    frame();
    beginPlay();
    gm->stopSnake = true;
    // Without ground the grounded flag would normally drop, as in the fall test, so its staying
    // true shows that stopSnake overrides the ground check.
    ground->SetActive(false);
    input.injectJoystick(0.f, 1.f);
    seconds(1.f);
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_FALSE(movement->_isStatusCheck);
    EXPECT_EQ(movement->v, 0.f);
    EXPECT_NEAR(headBody->velocity().z, 0.f, 1e-4f);
}

TEST_F(HeadControl, AnOpenTutorialHoldsTheHeadAndItsStickUntilItCloses) {
    // Filled in by the function that build() runs, which captures it by reference, so it is valid
    // only after that call.
    Tutorial* tutorial = nullptr;
    build([&](Scene& s) {
        tutorial = &s.CreateObject("Tutorial").AddComponent<Tutorial>();
        tutorial->tutvideo1 = &s.CreateObject("Panel");
    });
    frame();
    beginPlay();
    ASSERT_TRUE(tutorial->istutorialOn);
    input.injectJoystick(0.f, 1.f);
    seconds(0.5f);
    EXPECT_FALSE(movement->joyStick->enabled()) << "the stick is off while the tutorial is open";
    EXPECT_NEAR(headBody->velocity().z, 0.f, 1e-4f);
    const float z = head->position().z;
    tutorial->TutClose();
    seconds(0.5f);
    EXPECT_TRUE(movement->joyStick->enabled());
    EXPECT_TRUE(movement->_tutorialEnabled);
    // More than one unit in half a second can only come from steering, not from settling or
    // rounding.
    EXPECT_GT(head->position().z, z + 1.f) << "steering again";
}

TEST_F(HeadControl, TailBlinksForThreeSecondsFromTheFirstOfOverlappingBlinks) {
    GameObject* tail = nullptr;
    build([&](Scene& s) {
        tail = &s.CreateObject("Tail", segments.back());
        movement->tailBlink = &tail->AddComponent<Renderer>();
    });
    frame();
    EXPECT_FALSE(movement->tailBlink->enabled());
    movement->BlinkTail();
    seconds(1.f);
    movement->BlinkTail();
    EXPECT_TRUE(movement->tailBlink->enabled());
    // This ends 3.1 s after the first call but only 2.1 s after the second. Had the second call
    // restarted the timer, the tail would blink until 4 s.
    seconds(2.1f);
    EXPECT_FALSE(movement->tailBlink->enabled());
}

} // namespace
} // namespace snake_test
