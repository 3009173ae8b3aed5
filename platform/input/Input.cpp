/*
 * Answers input queries from game code by forwarding them to the current engine's InputSystem.
 * Without an engine or that subsystem, queries give neutral results: false, zero or a default
 * Touch.
 */
#include "platform/input/Input.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/InputSystem.hpp"

namespace platform {

namespace {
// Looked up on every call instead of cached, so no pointer is kept here past the life of an
// engine.
const InputSystem* system() {
    return Engine::exists() ? Engine::current().subsystem<InputSystem>() : nullptr;
}
} // namespace

int Input::touchCount() {
    const InputSystem* s = system();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = system();
    // Negative indices are refused before the cast to size_t below, which would turn -1 into a
    // huge index. With two touches, 0 and 1 pass and 2 gives a default Touch.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
        return {};
    }
    return s->touches()[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = system();
    return s && s->mouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = system();
    return s && s->mouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = system();
    return s && s->mouseButtonUp(button);
}

glm::vec3 Input::mousePosition() {
    const InputSystem* s = system();
    // The subsystem's position fills x and y; z is always 0.
    return s ? glm::vec3(s->mousePosition(), 0.f) : glm::vec3(0.f);
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* s = system();
    return s && s->key(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = system();
    return s && s->keyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = system();
    return s && s->keyUp(key);
}

bool Input::anyKeyDown() {
    const InputSystem* s = system();
    return s && s->anyKeyDown();
}

} // namespace platform
