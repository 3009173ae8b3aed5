#pragma once

#include "platform/core/Subsystem.hpp"
#include "platform/input/KeyCode.hpp"
#include "platform/input/Touch.hpp"

#include <glm/vec2.hpp>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class SdlInputSource;
class Window;

// The player's input for the frame. Events are queued (by the window's event source, or by
// scripts and the autopilot headless) and taken in at the start of each frame, where phases
// advance: a touch that began last frame is Stationary or Moved now, an ended touch is gone the
// frame after it ended, and Down/Up flags of buttons and keys hold for exactly one frame.
//
// A frame takes in at most one press or release per finger, mouse button and key; a later one
// waits for the next frame, so a tap queued all at once still shows a Began frame and then an
// Ended frame, and a key press queued with its release is down for one whole frame.
class InputSystem : public Subsystem {
public:
    static constexpr int kMouseButtons = 3;

    InputSystem();
    ~InputSystem() override;

    // Takes the window's events (touch, mouse, keys, game pads) from now on.
    void attachWindow(Window& window);

    void beginFrame(float unscaledDeltaTime) override;

    // Scripted input. Positions are fractions of the screen, x from the left and y from the top
    // (the input files' convention); they become pixels with the origin at the bottom left.
    void injectTouch(TouchPhase phase, float x01, float y01, int fingerId = 0);
    // A touch that begins now and ends in the next frame, at the same place.
    void injectTap(float x01, float y01, int fingerId = 0);
    void injectMouseButton(int button, bool down, float x01, float y01);
    void injectMouseMove(float x01, float y01);
    void injectKey(KeyCode key, bool down);
    // Down in the next frame, up in the frame after.
    void pressKey(KeyCode key);
    // Joystick values that override every live source until changed or cleared.
    void injectJoystick(float h, float v);
    void clearJoystick();
    const std::optional<glm::vec2>& injectedJoystick() const { return injectedJoystick_; }

    // Device events in pixels, origin bottom left (the window's event source).
    void queueTouch(TouchPhase phase, int fingerId, glm::vec2 pixels);
    void queueMouseButton(int button, bool down, glm::vec2 pixels);
    void queueMouseMove(glm::vec2 pixels);
    void queueKey(KeyCode key, bool down);
    // Left stick of the first game pad, each axis -1..1 with +y up; applies at once.
    void setGamepadStick(glm::vec2 stick) { gamepadStick_ = stick; }
    glm::vec2 gamepadStick() const { return gamepadStick_; }

    // State of this frame (what Input reports).
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int fingerId) const;
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    glm::vec2 mousePosition() const { return pointerPosition_; }
    // The real mouse alone (no finger emulation), for the joystick's choice of pointer.
    bool mouseDeviceHeld(int button) const;
    bool mouseDeviceDown(int button) const;
    bool mouseDeviceUp(int button) const;
    glm::vec2 mouseDevicePosition() const { return mouseDevicePosition_; }
    bool key(KeyCode key) const;
    bool keyDown(KeyCode key) const;
    bool keyUp(KeyCode key) const;
    bool anyKeyDown() const;

    // Screen size that injected fractions are measured against (default: the render screen).
    static glm::vec2 screenSize();

private:
    enum class EventKind { Touch, MouseButton, MouseMove, Key };
    struct Event {
        EventKind kind = EventKind::Touch;
        TouchPhase phase = TouchPhase::Began;
        int id = 0; // finger id or mouse button
        bool down = false;
        KeyCode key = KeyCode::None;
        glm::vec2 position{0.f};
    };
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::PadStart) + 1;

    // False when the event must wait for the next frame.
    bool apply(const Event& e, std::vector<int>& fingers, std::vector<int>& buttons,
               std::vector<KeyCode>& keys);
    static glm::vec2 toPixels(float x01, float y01);

    std::deque<Event> queue_;
    std::vector<Touch> touches_;
    std::array<ButtonState, kMouseButtons> mouseDevice_{};
    std::array<ButtonState, kMouseButtons> mouse_{}; // with finger emulation of button 0
    std::array<ButtonState, kKeyCount> keys_{};
    glm::vec2 mouseDevicePosition_{0.f};
    glm::vec2 pointerPosition_{0.f};
    glm::vec2 gamepadStick_{0.f};
    std::optional<glm::vec2> injectedJoystick_;
    std::unique_ptr<SdlInputSource> window_;
};

} // namespace platform
