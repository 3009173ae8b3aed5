/*
 * Answers whether a point or a pointer lies over an interface element that takes taps. The pointer
 * queries pick a position from the InputSystem and pass it to RaycastAt, which walks the active
 * elements and asks takesRaycasts about those under the point. Without an engine or an InputSystem
 * the pointer queries answer false.
 */
#include "platform/ui/EventSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiSystem.hpp"

namespace platform {

namespace {

// An image, raw image or label with raycastTarget off does not end the search, so an enabled
// Button on the same object still makes it take taps. A Button counts even while it is not
// interactable.
bool takesRaycasts(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) {
            continue;
        }
        if (const auto* image = component_cast<Image>(c.get())) {
            if (image->raycastTarget) {
                return true;
            }
        } else if (const auto* raw = component_cast<RawImage>(c.get())) {
            if (raw->raycastTarget) {
                return true;
            }
        } else if (const auto* text = component_cast<Text>(c.get())) {
            if (text->raycastTarget) {
                return true;
            }
        } else if (component_cast<Button>(c.get())) {
            return true;
        }
    }
    return false;
}

} // namespace

GameObject* EventSystem::RaycastAt(glm::vec2 pixels) {
    GameObject* hit = nullptr;
    UiSystem::forEachActive([&](GameObject& o, const ScreenRect& rect) {
        if (rect.contains(pixels) && takesRaycasts(o)) {
            hit = &o; // later elements draw on top
        }
    });
    return hit;
}

bool EventSystem::IsPointerOverGameObject() {
    if (!Engine::exists()) {
        return false;
    }
    const InputSystem* in = Engine::current().subsystem<InputSystem>();
    if (!in) {
        return false;
    }
    // Fingers come before the mouse, and only the first one in the list is tested.
    if (!in->touches().empty()) {
        return RaycastAt(in->touches().front().position) != nullptr;
    }
    // With no finger down, the mouse position counts on LinuxPlayer alone.
    if (Application::platform() != RuntimePlatform::LinuxPlayer) {
        return false;
    }
    return RaycastAt(in->mouseDevicePosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    // Any negative id, such as -1, means the primary pointer.
    if (fingerId < 0) {
        return IsPointerOverGameObject();
    }
    if (!Engine::exists()) {
        return false;
    }
    const InputSystem* in = Engine::current().subsystem<InputSystem>();
    const Touch* t = in ? in->findTouch(fingerId) : nullptr;
    return t && RaycastAt(t->position) != nullptr;
}

} // namespace platform
