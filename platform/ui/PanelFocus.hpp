#pragma once

#include "platform/core/Ref.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace platform {

class Button;
class GameObject;
class InputSystem;
class Panel;

// Keyboard and game-pad work of the front-most Panel, one step a frame (the UiSystem's input
// step): which panel is in front, which of its buttons has the focus, moves of the focus, the
// press of the focused button and backing out. Nothing is done, and nothing costs, while no panel
// is switched on.
//
// The focus is kept while its button stays a candidate (shown and interactable under the front
// panel); else it goes to the panel's firstSelected, or its first button in drawing order. It is
// drawn (visible()) until the mouse or a finger is used, and again from the next key or pad press.
class PanelFocus {
public:
    enum class Back { None, Taken, NotTaken };

    // Returns whether a back press (Escape, pad B or Start) came this frame and whether the front
    // panel took it; the caller turns an untaken Escape or Start into a pause request.
    Back step(const InputSystem& input);

    Panel* front() const { return front_.get(); }
    Button* focused() const { return focused_.get(); }
    bool visible() const { return visible_ && focused_; }

private:
    struct Candidate {
        Button* button;
        ScreenRect rect;
    };
    void gather(std::vector<Candidate>& out);
    // The objects holding a panel or a button, and every ancestor of theirs, in address order,
    // for the structure version they were found at: the walk for the focus goes down these alone,
    // as the rest of the interface holds nothing it looks for.
    void findControls();
    bool leadsToControl(const GameObject& o) const;

    std::vector<const GameObject*> controls_;
    std::uint64_t controlsVersion_ = 0;
    void move(const std::vector<Candidate>& candidates, glm::vec2 direction);
    void next(const std::vector<Candidate>& candidates);

    Ref<Panel> front_;
    Ref<Button> focused_;
    bool visible_ = true;
    glm::vec2 lastStick_{0.f};
};

} // namespace platform
