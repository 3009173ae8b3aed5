/*
 * Moves a keyboard and game-pad focus among the buttons of the front-most panel, presses the
 * focused one and backs out of the panel. Each step gathers the front panel and its candidate
 * buttons afresh from the canvases, repairs the focus against them, then applies moves, the press
 * and the back key in that order. The walk is cut short by a sorted list of the objects that lead
 * to a panel or button, rebuilt when the engine's structure version changes.
 */
#include "platform/ui/PanelFocus.hpp"

#include "platform/core/ComponentScan.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/UiRect.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace platform {

namespace {

// The stick moves the focus once per push past this, and again after it came back inside the
// inner mark.
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;

glm::vec2 centre(const ScreenRect& r) {
    return (r.min + r.max) * 0.5f;
}

bool onScreen(const ScreenRect& r) {
    // Tests only for a positive width and height; a rectangle beyond the window's edge still
    // passes.
    return r.max.x > r.min.x && r.max.y > r.min.y;
}

// One step of the stick along its stronger axis, from rest.
glm::vec2 stickStep(glm::vec2 now, glm::vec2 before) {
    const bool wasResting = std::max(std::abs(before.x), std::abs(before.y)) < kStickRest;
    if (!wasResting) {
        return {};
    }
    // A tie goes to the horizontal axis: from rest, (0.7, 0.7) gives (1, 0). Held there, the next
    // frame gives no step because the stick was not resting before.
    if (std::abs(now.x) >= std::abs(now.y) && std::abs(now.x) > kStickPush) {
        return {now.x > 0.f ? 1.f : -1.f, 0.f};
    }
    if (std::abs(now.y) > kStickPush) {
        return {0.f, now.y > 0.f ? 1.f : -1.f};
    }
    return {};
}

} // namespace

void PanelFocus::findControls() {
    const std::uint64_t version = Engine::current().structureVersion();
    if (version == controlsVersion_) {
        return;
    }
    controlsVersion_ = version;
    controls_.clear();
    static ComponentScan<Panel> panels;
    static ComponentScan<Button> buttons;
    auto mark = [this](const GameObject* o) {
        for (; o; o = o->parent()) {
            controls_.push_back(o);
        }
    };
    for (const auto& [o, p] : panels.found()) {
        mark(o);
    }
    for (const auto& [o, b] : buttons.found()) {
        mark(o);
    }
    // Siblings share ancestors, so the list holds duplicates, and std::unique removes them only
    // once equal pointers are adjacent. std::less gives unrelated pointers a total order;
    // leadsToControl must search with the same one.
    std::sort(controls_.begin(), controls_.end(), std::less<>());
    controls_.erase(std::unique(controls_.begin(), controls_.end()), controls_.end());
}

bool PanelFocus::leadsToControl(const GameObject& o) const {
    return std::binary_search(controls_.begin(), controls_.end(), &o, std::less<>());
}

// Sets front_ and appends that panel's usable buttons to `out` in drawing order. Buttons are first
// collected together with their panel, because which panel is in front is known only when the
// whole walk has ended.
void PanelFocus::gather(std::vector<Candidate>& out) {
    Panel* front = nullptr;
    std::vector<std::pair<Candidate, Panel*>> buttons;
    findControls();
    // What UiSystem::forEachActive visits, less the branches without a panel or a button.
    const auto visit = [&](GameObject& o, const ScreenRect& rect) {
        // The object's first panel and first button, in one look at its components.
        Panel* p = nullptr;
        Button* b = nullptr;
        for (const auto& c : o.components()) {
            if (!p) {
                p = component_cast<Panel>(c.get());
            }
            if (!b) {
                b = component_cast<Button>(c.get());
            }
        }
        if (p && p->enabled()) {
            front = p; // later panels draw on top
        }
        if (b && b->isActiveAndEnabled() && b->interactable && onScreen(rect)) {
            buttons.push_back({{b, rect}, o.GetComponentInParent<Panel>()});
        }
    };
    const auto walk = [&](const auto& self, GameObject& o, const UiRect::Layout& parent,
                          bool root) -> void {
        // Returning here skips the whole subtree, which is sound because the list holds every
        // ancestor of a panel or button.
        if (!o.activeInHierarchy() || o.isDestroyed() || !leadsToControl(o)) {
            return;
        }
        const Canvas* canvas = o.GetComponent<Canvas>();
        // A nested canvas is walked in its own turn.
        if (!root && canvas && canvas->enabled()) {
            return;
        }
        const UiRect::Layout layout = UiRect::layoutIn(
            parent, o, canvas, canvas || !o.parent() ? nullptr : o.GetComponent<UiRect>());
        // The parent is visited before its children, so a panel nested in another one replaces it
        // as the front.
        visit(o, layout.screenRect());
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            if (GameObject* child = o.child(i)) {
                self(self, *child, layout, false);
            }
        }
    };
    for (Canvas* canvas : Canvas::active()) {
        walk(walk, canvas->gameObject(), UiRect::Layout{}, true);
    }
    front_ = front;
    for (const auto& [candidate, panel] : buttons) {
        // Without the null check, buttons that belong to no panel would match when no panel was
        // found.
        if (front && panel == front) {
            out.push_back(candidate);
        }
    }
}

// `direction` is a unit step along one axis, which makes `along` and `across` distances in pixels.
// When no button qualifies, the focus stays where it is.
void PanelFocus::move(const std::vector<Candidate>& candidates, glm::vec2 direction) {
    const auto current = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const Candidate& c) { return c.button == focused(); });
    if (current == candidates.end()) {
        return;
    }
    const glm::vec2 from = centre(current->rect);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : candidates) {
        const glm::vec2 to = centre(c.rect) - from;
        const float along = to.x * direction.x + to.y * direction.y;
        const float across = std::abs(to.x * direction.y - to.y * direction.x);
        // Only buttons that lie that way (within 45 degrees of it); the nearest one along it,
        // a little in favour of those in line with the focus.
        if (c.button == focused() || along <= 1.f || across > along) {
            continue;
        }
        // Going up, a button offset by (30, 100) scores 100 + 15 = 115 and beats one straight
        // above at 120, while one at (60, 100) scores 130 and loses to it. On equal scores the
        // earlier candidate wins.
        const float score = along + 0.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    if (best) {
        focused_ = best->button;
    }
}

// Goes through the candidates in drawing order and wraps from the last to the first. The list must
// not be empty; step() calls this only with a focus, which it has by then matched to a candidate.
void PanelFocus::next(const std::vector<Candidate>& candidates) {
    const auto current = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const Candidate& c) { return c.button == focused(); });
    if (current == candidates.end() || std::next(current) == candidates.end()) {
        focused_ = candidates.front().button;
    } else {
        focused_ = std::next(current)->button;
    }
}

PanelFocus::Back PanelFocus::step(const InputSystem& in) {
    const glm::vec2 stick = in.gamepadStick();
    const glm::vec2 stepped = stickStep(stick, lastStick_);
    // Stored before the early return below, so a stick already held over when a panel opens does
    // not count as a new push.
    lastStick_ = stick;
    const bool backPressed =
        in.keyDown(KeyCode::Escape) || in.keyDown(KeyCode::PadB) || in.keyDown(KeyCode::PadStart);
    if (Panel::active().empty()) {
        front_.reset();
        focused_.reset();
        return backPressed ? Back::NotTaken : Back::None;
    }

    std::vector<Candidate> candidates;
    // Read before gather() overwrites front_, so that a change of panel can be noticed.
    Panel* before = front_.get();
    gather(candidates);
    Panel* front = front_.get();
    const auto has = [&](const Button* b) {
        return b && std::any_of(candidates.begin(), candidates.end(),
                                [b](const Candidate& c) { return c.button == b; });
    };
    // A new front panel drops the old focus even if that button is still usable. If panels are
    // switched on but none was reached by the walk, there are no candidates and the focus ends up
    // empty.
    if (front != before || !has(focused())) {
        focused_.reset();
        if (front && has(front->firstSelected.get())) {
            focused_ = front->firstSelected.get();
        } else if (!candidates.empty()) {
            focused_ = candidates.front().button;
        }
    }

    // Runs ahead of the key handling, so a key press in the same frame shows the focus again.
    if (in.touches().size() > 0 || in.mouseDeviceDown(0)) {
        visible_ = false;
    }
    glm::vec2 direction = stepped;
    // An arrow key overrides the stick's step, and with several arrows down the first in this
    // chain wins. Tab, tested later, overrides both.
    if (in.keyDown(KeyCode::UpArrow)) {
        direction = {0.f, 1.f};
    } else if (in.keyDown(KeyCode::DownArrow)) {
        direction = {0.f, -1.f};
    } else if (in.keyDown(KeyCode::LeftArrow)) {
        direction = {-1.f, 0.f};
    } else if (in.keyDown(KeyCode::RightArrow)) {
        direction = {1.f, 0.f};
    }
    if (focused()) {
        if (in.keyDown(KeyCode::Tab)) {
            next(candidates);
            visible_ = true;
        } else if (direction != glm::vec2(0.f)) {
            move(candidates, direction);
            visible_ = true;
        }
        // Comes after the move, so an arrow and Enter in one frame press the newly focused button.
        if (in.keyDown(KeyCode::Return) || in.keyDown(KeyCode::PadA)) {
            visible_ = true;
            if (Button* b = focused()) {
                b->Click();
            }
        }
    }
    if (!backPressed) {
        return Back::None;
    }
    // The press may have changed the screen; the panel in front now is the one backed out of.
    if (Panel* p = front_.get(); p && p->isActiveAndEnabled() && p->takesBack()) {
        p->Back();
        return Back::Taken;
    }
    return Back::NotTaken;
}

} // namespace platform
