/*
 * Works out the direction of an on-screen stick from a drag, the keyboard, a game pad or an
 * injected value. refresh does the work at most once per frame, whether Direction, dragging or
 * Update asks first: it follows or drops the current pointer, looks for a new press, then picks
 * one source for value_. Enabled sticks sit in a shared registry that active reads. OnEnable can
 * adopt a pointer that is already down; OnDisable clears drag and value.
 */
#include "platform/input/Joystick.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"

#include <glm/geometric.hpp>

namespace platform {

COIL_REGISTER_COMPONENT(Joystick)

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
    t.field("radius", &Joystick::radius)
        .field("deadZone", &Joystick::deadZone)
        .field("gamepadDeadZone", &Joystick::gamepadDeadZone)
        .field("useKeyboard", &Joystick::useKeyboard)
        .field("useGamepad", &Joystick::useGamepad)
        .field("adoptHeldPointer", &Joystick::adoptHeldPointer)
        .field("showVisual", &Joystick::showVisual)
        .field("baseColor", &Joystick::baseColor)
        .field("knobColor", &Joystick::knobColor);
}

namespace {

// Shortens only vectors longer than 1, so (3, 4) becomes (0.6, 0.8) and a zero vector is never
// divided by its length.
glm::vec2 clampToUnitCircle(glm::vec2 v) {
    const float len = glm::length(v);
    return len > 1.f ? v / len : v;
}

std::vector<Ref<Joystick>>& registry() {
    static std::vector<Ref<Joystick>> joysticks;
    return joysticks;
}

} // namespace

std::vector<Joystick*> Joystick::active() {
    auto& all = registry();
    std::erase_if(all, [](const Ref<Joystick>& j) { return !j; });
    std::vector<Joystick*> out;
    for (const auto& j : all) {
        out.push_back(j.get());
    }
    return out;
}

float Joystick::radiusPixels() const {
    const glm::vec2 screen(static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height()));
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float scale =
        canvas ? canvas->scaleFactor()
               : Canvas::scaleFactorFor(screen, {720.f, 1280.f}, CanvasScaleMode::Expand, 0.5f);
    // At least one pixel, because refresh and knobPosition divide by this. A radius of 110 at
    // scale 1.5 gives 165 pixels.
    return std::max(1.f, radius * scale);
}

void Joystick::OnEnable() {
    registry().push_back(Ref<Joystick>(this));
    refreshedFrame_ = 0;
    release();
    // Shown while a finger is already down (play begins with that very touch): the drag
    // starts from where that finger is now.
    const InputSystem* in = Engine::exists() ? Engine::current().subsystem<InputSystem>() : nullptr;
    if (!adoptHeldPointer || !in) {
        return;
    }
    // There is no button test here, unlike in refresh: the first held finger is taken wherever it
    // is. Origin and current position start equal, so the drag reads zero until the pointer moves.
    for (const Touch& t : in->touches()) {
        if (t.held()) {
            dragging_ = true;
            dragFinger_ = t.fingerId;
            origin_ = current_ = t.position;
            return;
        }
    }
    if (in->mouseDeviceHeld(0)) {
        dragging_ = true;
        dragFinger_ = -1;
        origin_ = current_ = in->mouseDevicePosition();
    }
}

void Joystick::OnDisable() {
    std::erase_if(registry(), [this](const Ref<Joystick>& j) { return !j || j.get() == this; });
    release();
    value_ = glm::vec2(0.f);
}

// Keeps the drag up to date in frames where nobody reads the stick; a press is in phase Began for
// one frame only and could be missed otherwise.
void Joystick::Update() {
    refresh();
}

void Joystick::release() const {
    dragging_ = false;
    dragFinger_ = -1;
}

glm::vec2 Joystick::Direction() const {
    // refresh returns early for a disabled stick and leaves value_ alone, hence the separate
    // check.
    if (!isActiveAndEnabled()) {
        return glm::vec2(0.f);
    }
    refresh();
    return value_;
}

bool Joystick::dragging() const {
    refresh();
    return dragging_;
}

glm::vec2 Joystick::dragOrigin() const {
    return origin_;
}

glm::vec2 Joystick::knobPosition() const {
    const float r = radiusPixels();
    // With a radius of 110, a pointer 220 pixels to the right puts the knob 110 pixels to the
    // right.
    return origin_ + clampToUnitCircle((current_ - origin_) / r) * r;
}

void Joystick::refresh() const {
    if (!isActiveAndEnabled() || !Engine::exists()) {
        return;
    }
    const unsigned long long frame = Engine::current().frameCount();
    if (frame == refreshedFrame_) {
        return;
    }
    refreshedFrame_ = frame;
    value_ = glm::vec2(0.f);
    const InputSystem* in = Engine::current().subsystem<InputSystem>();
    if (!in) {
        release();
        return;
    }

    // Follow the pointer that holds the stick, or let it go.
    if (dragging_) {
        if (dragFinger_ >= 0) {
            const Touch* t = in->findTouch(dragFinger_);
            if (t && t->held()) {
                current_ = t->position;
            } else {
                release();
            }
        } else if (in->mouseDeviceHeld(0)) {
            current_ = in->mouseDevicePosition();
        } else {
            release();
        }
    }
    // Pick up a new press outside the buttons.
    if (!dragging_) {
        for (const Touch& t : in->touches()) {
            if (t.phase == TouchPhase::Began && !EventSystem::RaycastAt(t.position)) {
                dragging_ = true;
                dragFinger_ = t.fingerId;
                origin_ = current_ = t.position;
                break;
            }
        }
        if (!dragging_ && in->touches().empty() && in->mouseDeviceDown(0) &&
            !EventSystem::RaycastAt(in->mouseDevicePosition())) {
            dragging_ = true;
            dragFinger_ = -1;
            origin_ = current_ = in->mouseDevicePosition();
        }
    }

    // Injected values win over a drag and skip the dead zones, but the drag above is tracked all
    // the same.
    if (const auto& injected = in->injectedJoystick()) {
        value_ = clampToUnitCircle(*injected);
        return;
    }
    if (dragging_) {
        const glm::vec2 v = clampToUnitCircle((current_ - origin_) / radiusPixels());
        // The dead zone cuts without rescaling: with a radius of 200 pixels and a zone of 0.05, an
        // 8 pixel drag (0.04) reads zero and 12 pixels read 0.06. A drag inside the zone still
        // shuts out keyboard and pad.
        value_ = glm::length(v) < deadZone ? glm::vec2(0.f) : v;
        return;
    }
    if (useKeyboard) {
        glm::vec2 k(0.f);
        k.x += (in->key(KeyCode::RightArrow) || in->key(KeyCode::D)) ? 1.f : 0.f;
        k.x -= (in->key(KeyCode::LeftArrow) || in->key(KeyCode::A)) ? 1.f : 0.f;
        k.y += (in->key(KeyCode::UpArrow) || in->key(KeyCode::W)) ? 1.f : 0.f;
        k.y -= (in->key(KeyCode::DownArrow) || in->key(KeyCode::S)) ? 1.f : 0.f;
        // Opposite keys cancel to zero, which must not be normalised and leaves the choice to the
        // game pad. Right and up give about (0.71, 0.71).
        if (k != glm::vec2(0.f)) {
            value_ = glm::normalize(k);
            return;
        }
    }
    if (useGamepad) {
        const glm::vec2 s = in->gamepadStick();
        if (glm::length(s) > gamepadDeadZone) {
            value_ = clampToUnitCircle(s);
        }
    }
}

} // namespace platform
