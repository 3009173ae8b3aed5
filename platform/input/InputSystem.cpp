/*
 * Turns queued input events into a per-frame picture of touches, mouse buttons and keys. Event
 * calls only append to one queue; beginFrame ages the previous frame's state, feeds the events in
 * order to apply until one has to wait, and then merges fingers and the real mouse into the
 * primary pointer. The getters read the result, so beginFrame must run before a frame's state is
 * read. The joystick override skips the queue and takes effect at once.
 */
#include "platform/input/InputSystem.hpp"

#include "platform/input/Application.hpp"
#include "platform/input/SdlInputSource.hpp"
#include "platform/render/Screen.hpp"

#include <algorithm>

namespace platform {

namespace {

// An ended or canceled touch stays in the list for the rest of its last frame, so being in
// touches_ does not mean the finger is down; this test does.
bool held(TouchPhase phase) {
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

template <class T> bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

InputSystem::InputSystem() = default;
// Defined here, where SdlInputSource is a complete type, because the unique_ptr member has to be
// able to delete it and the header only forward-declares it.
InputSystem::~InputSystem() = default;

void InputSystem::attachWindow(Window& window) {
    window_ = std::make_unique<SdlInputSource>(window, *this);
}

glm::vec2 InputSystem::screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The y axis is flipped: on a 720 x 1280 screen (0.25, 0.1) becomes (180, 1152), near the top.
// Events are converted when queued, so a later resize does not move them.
glm::vec2 InputSystem::toPixels(float x01, float y01) {
    const glm::vec2 size = screenSize();
    return {x01 * size.x, (1.f - y01) * size.y};
}

void InputSystem::beginFrame(float /*unscaledDeltaTime*/) {
    // Touches that ended were readable for one frame and go now, before new events are applied;
    // the survivors are Stationary with no delta until a move says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return !held(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.f);
    }
    for (auto& b : mouseDevice_) {
        b.down = b.up = false;
    }
    for (auto& k : keys_) {
        k.down = k.up = false;
    }

    std::vector<int> fingers;
    std::vector<int> buttons;
    std::vector<KeyCode> keys;
    // Strictly first in, first out: the first event that has to wait also holds back those behind
    // it, even for other fingers or keys, which keeps their order. The three lists start empty
    // each frame and record what has already used its one change.
    while (!queue_.empty() && apply(queue_.front(), fingers, buttons, keys)) {
        queue_.pop_front();
    }

    // Button 0 is the primary pointer: the first finger on every platform, plus the real
    // mouse on the desktop (phones have no mouse).
    const bool desktop = Application::platform() == RuntimePlatform::LinuxPlayer;
    const bool fingerHeld =
        std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return held(t.phase); });
    for (int b = 0; b < kMouseButtons; ++b) {
        const ButtonState device = desktop ? mouseDevice_[b] : ButtonState{};
        ButtonState& merged = mouse_[b];
        // Read before the merge overwrites it, since the edges come from comparing two frames. A
        // tap makes held go false, true, false, which gives down in one frame and up in the next.
        const bool wasHeld = merged.held;
        merged.held = device.held || (b == 0 && fingerHeld);
        merged.down = device.down || (!wasHeld && merged.held);
        merged.up = device.up || (wasHeld && !merged.held);
    }
    // An ended touch is still in the list here, so the frame that reports up also reports where
    // the finger lifted. With no touches on a phone, the last position stays.
    if (!touches_.empty()) {
        pointerPosition_ = touches_.front().position;
    } else if (desktop) {
        pointerPosition_ = mouseDevicePosition_;
    }
}

bool InputSystem::apply(const Event& e, std::vector<int>& fingers, std::vector<int>& buttons,
                        std::vector<KeyCode>& keys) {
    switch (e.kind) {
    case EventKind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.id; });
        if (e.phase == TouchPhase::Began) {
            if (contains(fingers, e.id)) {
                return false;
            }
            fingers.push_back(e.id);
            // Still listed means its end never arrived; the touch restarts in place instead of
            // appearing twice.
            if (it != touches_.end()) {
                *it = Touch{e.id, e.position, glm::vec2(0.f), TouchPhase::Began};
            } else {
                touches_.push_back(Touch{e.id, e.position, glm::vec2(0.f), TouchPhase::Began});
            }
            return true;
        }
        if (it == touches_.end()) {
            return true; // a finger we never saw go down: nothing to move or end
        }
        if (!held(it->phase)) {
            return false; // ended this frame already; the next frame sees this
        }
        if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
            // A touch that began this frame keeps phase Began and a zero delta while its position
            // follows. Otherwise deltas add up: moves from 100 to 104 and on to 110 in one frame
            // give 10.
            if (it->phase != TouchPhase::Began) {
                it->deltaPosition += e.position - it->position;
                if (it->deltaPosition != glm::vec2(0.f)) {
                    it->phase = TouchPhase::Moved;
                }
            }
            it->position = e.position;
            return true;
        }
        if (contains(fingers, e.id)) {
            return false; // let the Began frame be seen on its own
        }
        fingers.push_back(e.id);
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        it->phase = e.phase;
        return true;
    }
    case EventKind::MouseButton: {
        if (e.id < 0 || e.id >= kMouseButtons) {
            return true;
        }
        if (contains(buttons, e.id)) {
            return false;
        }
        // Even a press that changes nothing uses up the button's turn for this frame.
        buttons.push_back(e.id);
        mouseDevicePosition_ = e.position;
        ButtonState& b = mouseDevice_[e.id];
        if (e.down && !b.held) {
            b.held = b.down = true;
        } else if (!e.down && b.held) {
            b.held = false;
            b.up = true;
        }
        return true;
    }
    case EventKind::MouseMove:
        mouseDevicePosition_ = e.position;
        return true;
    case EventKind::Key: {
        const auto index = static_cast<std::size_t>(e.key);
        if (e.key == KeyCode::None || index >= kKeyCount) {
            return true;
        }
        if (contains(keys, e.key)) {
            return false;
        }
        keys.push_back(e.key);
        ButtonState& k = keys_[index];
        if (e.down && !k.held) {
            k.held = k.down = true;
        } else if (!e.down && k.held) {
            k.held = false;
            k.up = true;
        }
        return true;
    }
    }
    return true;
}

void InputSystem::injectTouch(TouchPhase phase, float x01, float y01, int fingerId) {
    queueTouch(phase, fingerId, toPixels(x01, y01));
}

void InputSystem::injectTap(float x01, float y01, int fingerId) {
    injectTouch(TouchPhase::Began, x01, y01, fingerId);
    // Both events are queued together; apply makes this one wait, because the finger has already
    // changed in the frame that takes in the first.
    injectTouch(TouchPhase::Ended, x01, y01, fingerId);
}

void InputSystem::injectMouseButton(int button, bool down, float x01, float y01) {
    queueMouseButton(button, down, toPixels(x01, y01));
}

void InputSystem::injectMouseMove(float x01, float y01) {
    queueMouseMove(toPixels(x01, y01));
}

void InputSystem::injectKey(KeyCode key, bool down) {
    queueKey(key, down);
}

void InputSystem::pressKey(KeyCode key) {
    queueKey(key, true);
    queueKey(key, false);
}

void InputSystem::injectJoystick(float h, float v) {
    injectedJoystick_ = glm::vec2(h, v);
}

void InputSystem::clearJoystick() {
    injectedJoystick_.reset();
}

void InputSystem::queueTouch(TouchPhase phase, int fingerId, glm::vec2 pixels) {
    Event e;
    e.kind = EventKind::Touch;
    e.phase = phase;
    e.id = fingerId;
    e.position = pixels;
    queue_.push_back(e);
}

void InputSystem::queueMouseButton(int button, bool down, glm::vec2 pixels) {
    Event e;
    e.kind = EventKind::MouseButton;
    e.id = button;
    e.down = down;
    e.position = pixels;
    queue_.push_back(e);
}

void InputSystem::queueMouseMove(glm::vec2 pixels) {
    Event e;
    e.kind = EventKind::MouseMove;
    e.position = pixels;
    queue_.push_back(e);
}

void InputSystem::queueKey(KeyCode key, bool down) {
    Event e;
    e.kind = EventKind::Key;
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

// The pointer goes into touches_, so it is good only until the next beginFrame changes the list.
const Touch* InputSystem::findTouch(int fingerId) const {
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

bool InputSystem::mouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].held;
}

bool InputSystem::mouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].down;
}

bool InputSystem::mouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].up;
}

bool InputSystem::mouseDeviceHeld(int button) const {
    return button >= 0 && button < kMouseButtons &&
           Application::platform() == RuntimePlatform::LinuxPlayer && mouseDevice_[button].held;
}

bool InputSystem::mouseDeviceDown(int button) const {
    return button >= 0 && button < kMouseButtons &&
           Application::platform() == RuntimePlatform::LinuxPlayer && mouseDevice_[button].down;
}

bool InputSystem::mouseDeviceUp(int button) const {
    return button >= 0 && button < kMouseButtons &&
           Application::platform() == RuntimePlatform::LinuxPlayer && mouseDevice_[button].up;
}

// None reads as false because apply never stores a state for it.
bool InputSystem::key(KeyCode key) const {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount && keys_[i].held;
}

bool InputSystem::keyDown(KeyCode key) const {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount && keys_[i].down;
}

bool InputSystem::keyUp(KeyCode key) const {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount && keys_[i].up;
}

bool InputSystem::anyKeyDown() const {
    // The second test uses the merged buttons, so a first finger going down counts too.
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& k) { return k.down; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const ButtonState& b) { return b.down; });
}

} // namespace platform
