#pragma once

#include <glm/vec2.hpp>

namespace platform {

class GameObject;

// Whether a pointer is over the screen's interface: over an active element that takes taps
// (a button, an image with raycastTarget, a label with raycastTarget) on an enabled canvas.
// Game code asks this so that taps on buttons do not start play.
class EventSystem {
public:
    // The primary pointer: the mouse position (which follows the first finger on phones).
    static bool IsPointerOverGameObject();
    // A finger by its id; false when no such finger is down.
    static bool IsPointerOverGameObject(int fingerId);
    // The topmost element that takes taps at a point in pixels (origin bottom left), or null.
    static GameObject* RaycastAt(glm::vec2 pixels);
};

} // namespace platform
