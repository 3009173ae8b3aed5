#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/UiEvent.hpp"

#include <vector>

namespace platform {

class Button;

// A screen the player can work by keyboard or game pad: while it is the front-most panel shown
// (the one drawn last), the arrow keys, Tab and the pad's d-pad or stick move the focus between
// its interactable, visible buttons, Enter or the pad's A presses the focused one, and Escape
// or the pad's B backs out of it. Without a panel on the screen the keys are the game's.
//
// Backing out clicks `backButton` (when it is shown and interactable) and runs the C++
// listeners of `onBack`; a panel with neither does not take Escape, which then asks for a
// pause (GamePause).
class Panel : public Component {
public:
    static void Reflect(TypeBuilder<Panel>& t);

    // Focused first when the panel comes to the front (else its first button in drawing order).
    Ref<Button> firstSelected;
    Ref<Button> backButton;
    UiEvent onBack;

    bool takesBack() const;
    // Backs out of the panel (also a handler content can name: "Panel.Back").
    void Back();

    // Every panel switched on, in the order they were.
    static std::vector<Panel*> active();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
