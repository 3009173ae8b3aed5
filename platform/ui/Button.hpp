#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Status.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/UiEvent.hpp"

#include <string>
#include <vector>

namespace platform {

// A pressable element. A press that starts and ends on it (mouse or finger) clicks it, and so
// does Click() (the headless runner clicks buttons by name). A click runs the handlers named in
// content first, then the C++ listeners; nothing runs while it is not interactable, switched
// off or hidden.
//
// Content handlers are two lists of equal length: `onClickTargets[i]` is an object and
// `onClickMethods[i]` is "Component.Method", a method of that object's component listed in its
// reflection table.
class Button : public Component {
public:
    static void Reflect(TypeBuilder<Button>& t);

    UiEvent onClick;
    bool interactable = true;
    std::vector<Ref<GameObject>> onClickTargets;
    std::vector<std::string> onClickMethods;
    // Tints of the button's picture by state.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.55f};

    void Click();
    // Adds a content-style handler from code; fails when the method is not known.
    Status AddPersistentListener(GameObject& target, const std::string& componentDotMethod);
    // Checks every content handler; fails with the first fault.
    Status validateHandlers() const;

    // Held down by a pointer that began on it (drawn darker).
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }

    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

} // namespace platform
