#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace platform {

// The on-screen stick that steers the snake. A floating stick: it appears where a finger (or,
// on the desktop, the mouse) goes down outside the buttons of the screen, and its values are
// the drag offset divided by `radius`, kept inside the unit circle. Arrow keys or WASD give
// full deflection (diagonals normalised), and a game pad's left stick works beyond its dead
// zone. Scripts and the autopilot override everything through InputSystem::injectJoystick.
//
// Switched off (enabled = false) or on a hidden object it reads 0, 0. To keep it working with
// nothing drawn, clear `showVisual` instead.
class Joystick : public Component {
public:
    static void Reflect(TypeBuilder<Joystick>& t);

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    glm::vec2 Direction() const;

    // Handle range in reference pixels of the canvas (720 x 1280 reference, scaled with the
    // window), and the drag dead zone as a fraction of it.
    float radius = 110.f;
    float deadZone = 0.05f;
    float gamepadDeadZone = 0.2f;
    bool useKeyboard = true;
    bool useGamepad = true;
    // When the stick is shown while a finger is already down (play begins with that touch),
    // the drag starts from where the finger is now.
    bool adoptHeldPointer = true;
    bool showVisual = true;
    Color baseColor{1.f, 1.f, 1.f, 0.35f};
    Color knobColor{1.f, 1.f, 1.f, 0.85f};

    // For drawing: the stick is shown while dragged, centred on the press.
    bool dragging() const;
    glm::vec2 dragOrigin() const;   // pixels, origin bottom left
    glm::vec2 knobPosition() const; // pixels, origin bottom left
    float radiusPixels() const;
    // Every joystick switched on, in the order they were (the window draws them).
    static std::vector<Joystick*> active();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void refresh() const;
    void release() const;

    // Refreshed once per frame, on first use, so a fixed step before this frame's Update
    // already sees this frame's input.
    mutable unsigned long long refreshedFrame_ = 0;
    mutable bool dragging_ = false;
    mutable int dragFinger_ = -1; // -1: the mouse
    mutable glm::vec2 origin_{0.f};
    mutable glm::vec2 current_{0.f};
    mutable glm::vec2 value_{0.f};
};

} // namespace platform
