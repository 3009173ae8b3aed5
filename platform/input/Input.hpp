#pragma once

#include "platform/input/KeyCode.hpp"
#include "platform/input/Touch.hpp"

#include <glm/vec3.hpp>

namespace platform {

// What game code asks about the player's fingers, mouse and keys this frame. Reads the
// engine's InputSystem; without one everything reads as untouched.
//
// Mouse button 0 is the primary pointer: a real mouse on the desktop platform, and on every
// platform the first finger on the screen as well (phones have no mouse, so their taps are
// what a mouse press means to game code).
class Input {
public:
    static int touchCount();
    // Out-of-range indices give a default Touch.
    static Touch GetTouch(int index);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin bottom left, z = 0.
    static glm::vec3 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
};

} // namespace platform
