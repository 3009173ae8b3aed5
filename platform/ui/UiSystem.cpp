/*
 * Runs the interface's share of each frame: pause requests, keys, and button presses by finger or
 * mouse. beginFrame handles a loss of focus first, then a full-screen ad, which ends the frame's
 * work here if it takes the pointer, then keys, the press under way and last a new press. One
 * press at a time is tracked across frames, in pressed_ and pressFinger_. Pause requests are only
 * emitted here; time and music stop when pause is called.
 */
#include "platform/ui/UiSystem.hpp"

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/ui/AdOverlay.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/ImGuiOverlay.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

namespace {

using Visitor = std::function<void(GameObject&, const ScreenRect&)>;

void visitTree(GameObject& o, const UiRect::Layout& parent, const Visitor& visit, bool root) {
    if (!o.activeInHierarchy() || o.isDestroyed()) {
        return;
    }
    // The object's first canvas and first rectangle, in one look at its components.
    const Canvas* canvas = nullptr;
    const UiRect* rect = nullptr;
    for (const auto& c : o.components()) {
        if (!canvas) {
            canvas = component_cast<Canvas>(c.get());
        }
        if (!rect) {
            rect = component_cast<UiRect>(c.get());
        }
    }
    // A nested canvas draws in its own turn.
    if (!root && canvas && canvas->enabled()) {
        return;
    }
    // A disabled nested canvas gets here and is walked with its parent's tree, yet layoutIn still
    // gives it the whole screen. The layout is worked out once, before the visit, and serves all
    // the children.
    const UiRect::Layout layout = UiRect::layoutIn(parent, o, canvas, rect);
    visit(o, layout.screenRect());
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        if (GameObject* child = o.child(i)) {
            visitTree(*child, layout, visit, false);
        }
    }
}

// The search goes up from the single object hit, so a label can stand for its button, while a hit
// with no button above it blocks one lying underneath.
Button* buttonAt(glm::vec2 p) {
    GameObject* hit = EventSystem::RaycastAt(p);
    Button* b = hit ? hit->GetComponentInParent<Button>() : nullptr;
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

} // namespace

// A game that starts in the background is not paused for it: only a loss of the focus counts.
UiSystem::UiSystem() : wasFocused_(AppFocus::focused()) {}
// Defined here because the unique_ptr members need the complete overlay types, which the header
// only declares.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::current() {
    return Engine::exists() ? Engine::current().subsystem<UiSystem>() : nullptr;
}

void UiSystem::pause() {
    // Keeps a second call from taking another hold or pausing the music twice.
    if (paused_) {
        return;
    }
    paused_ = true;
    pauseHold_ = TimeScaleHold(0.f);
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->pauseMusic();
    }
}

void UiSystem::resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    pauseHold_.reset();
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->resumeMusic();
    }
}

// Keeps a pause from outliving its scene; resume does nothing when the game is not paused.
void UiSystem::sceneUnloading(Scene& /*scene*/) {
    resume();
}

void UiSystem::stepKeys(const InputSystem& in) {
    const PanelFocus::Back back = focus_.step(in);
    if (back != PanelFocus::Back::NotTaken) {
        return;
    }
    // With Escape and Start down in the same frame, only Escape is reported.
    if (in.keyDown(KeyCode::Escape)) {
        pauseRequested_.emit(PauseCause::Escape);
    } else if (in.keyDown(KeyCode::PadStart)) {
        pauseRequested_.emit(PauseCause::PadStart);
    }
}

void UiSystem::forEachActive(const Visitor& visit) {
    for (Canvas* canvas : Canvas::active()) {
        visitTree(canvas->gameObject(), UiRect::Layout{}, visit, true);
    }
}

void UiSystem::attachWindow(Window& window) {
    overlay_ = std::make_unique<ImGuiOverlay>(window);
    if (!overlay_->ok()) {
        overlay_.reset();
        return;
    }
    // Null until attachAdScreen runs, which then passes the pointer on itself, so the two can be
    // attached in either order.
    overlay_->setAdOverlay(adOverlay_.get());
}

void UiSystem::attachAdScreen(AdScreen& screen) {
    adOverlay_ = std::make_unique<AdOverlay>(screen);
    if (overlay_) {
        overlay_->setAdOverlay(adOverlay_.get());
    }
}

void UiSystem::beginFrame(float /*unscaledDeltaTime*/) {
    const InputSystem* in = Engine::exists() ? Engine::current().subsystem<InputSystem>() : nullptr;
    if (!in) {
        return;
    }
    // The game going to the background asks for a pause, once each time.
    const bool focused = AppFocus::focused();
    if (wasFocused_ && !focused) {
        pauseRequested_.emit(PauseCause::FocusLost);
    }
    // Updated ahead of the early return for an ad, so a loss of focus during one is still reported
    // just once.
    wasFocused_ = focused;
    // A full-screen ad covers the game: a press under way is let go without a click.
    if (adOverlay_ && adOverlay_->takePointer(*in)) {
        if (Button* b = pressed_.get()) {
            b->setPressed(false);
        }
        pressed_.reset();
        return;
    }
    stepKeys(*in);
    // A press that ends over the button it began on clicks it.
    if (Button* b = pressed_.get()) {
        bool released = false;
        bool canceled = false;
        glm::vec2 at(0.f);
        if (pressFinger_ >= 0) {
            const Touch* t = in->findTouch(pressFinger_);
            // A finger that is gone without an Ended phase cancels the press: the button comes up,
            // but no click follows.
            if (!t || t->phase == TouchPhase::Canceled) {
                canceled = true;
            } else if (t->phase == TouchPhase::Ended) {
                released = true;
                at = t->position;
            }
        } else if (!in->mouseDeviceHeld(0)) {
            released = true;
            at = in->mouseDevicePosition();
        }
        if (released || canceled) {
            // The press is cleared before Click, so the handler runs with none under way, and b is
            // not used after it. Whether the button is interactable is asked again, as that may
            // have changed since the press began.
            b->setPressed(false);
            pressed_.reset();
            if (released && buttonAt(at) == b && b->interactable) {
                b->Click();
            }
        }
    } else {
        pressed_.reset();
    }
    if (pressed_) {
        return;
    }
    for (const Touch& t : in->touches()) {
        if (t.phase != TouchPhase::Began) {
            continue;
        }
        if (Button* b = buttonAt(t.position); b && b->interactable) {
            pressed_ = b;
            pressFinger_ = t.fingerId;
            b->setPressed(true);
            return;
        }
    }
    // The mouse starts a press only on a frame without touches; the -1 then makes later frames
    // follow the mouse instead of a finger.
    if (in->touches().empty() && in->mouseDeviceDown(0)) {
        if (Button* b = buttonAt(in->mouseDevicePosition()); b && b->interactable) {
            pressed_ = b;
            pressFinger_ = -1;
            b->setPressed(true);
        }
    }
}

} // namespace platform
