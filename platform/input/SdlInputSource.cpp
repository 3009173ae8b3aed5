/*
 * Translates SDL events into calls on InputSystem. The constructor opens the game pads and
 * registers handle with the window; from then on handle maps buttons, keys, fingers and
 * coordinates to the platform's own and queues the result, while the pad's stick is set directly.
 * fingers_ ties SDL finger ids to small numbers from press to lift, and pads_ holds the open
 * controllers, the first of which steers.
 */
#include "platform/input/SdlInputSource.hpp"

#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Window.hpp"
#include "platform/services/Vibration.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// SDL keycodes follow the keyboard layout, so W, A, S and D match the letters, not their places.
// Keys not listed give None, which handle drops.
KeyCode keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_w:
        return KeyCode::W;
    case SDLK_a:
        return KeyCode::A;
    case SDLK_s:
        return KeyCode::S;
    case SDLK_d:
        return KeyCode::D;
    case SDLK_p:
        return KeyCode::P;
    case SDLK_r:
        return KeyCode::R;
    case SDLK_m:
        return KeyCode::M;
    default:
        return KeyCode::None;
    }
}

// The pad's buttons: A, B and Start are its own (the panels take A to press and B to back out,
// Start pauses); the d-pad acts as the arrow keys and Back as Escape.
KeyCode padKeyOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCode::DownArrow;
    default:
        return KeyCode::None;
    }
}

// SDL numbers the buttons left, middle, right; here right is 1 and middle is 2. Extra buttons give
// -1 and are ignored.
int mouseButtonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

float axis(Sint16 v) {
    // -32768 / 32767 falls just below -1, hence the clamp.
    return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f);
}

} // namespace

SdlInputSource::SdlInputSource(Window& window, InputSystem& input)
    : window_(window), input_(input) {
    // The result is kept so that the destructor quits the subsystem only if it was started here.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (padsStarted_) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            openPad(i);
        }
        Vibration::setRumbleAvailable(true);
    }
    handler_ = window.addEventHandler([this](const SDL_Event& e) { handle(e); });
}

SdlInputSource::~SdlInputSource() {
    // The handler holds a pointer to this object, so it has to come off; window_ is touched only
    // if it is still the current window.
    if (Window::current() == &window_) {
        window_.removeEventHandler(handler_);
    }
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
    if (padsStarted_) {
        Vibration::setRumbleAvailable(false);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Mouse events come in window units, which can differ from render pixels. In a 360 x 640 window
// with a 720 x 1280 screen, (90, 160) becomes (180, 960). The max keeps a zero-sized window from
// causing a division by zero.
glm::vec2 SdlInputSource::fromWindow(int x, int y) const {
    const float w = static_cast<float>(std::max(1, window_.width()));
    const float h = static_cast<float>(std::max(1, window_.height()));
    const float pw = static_cast<float>(Screen::width());
    const float ph = static_cast<float>(Screen::height());
    return {static_cast<float>(x) * pw / w, ph - static_cast<float>(y) * ph / h};
}

// SDL gives fingers as fractions from the top left: (0.5, 0.25) on a 720 x 1280 screen is (360,
// 960).
glm::vec2 SdlInputSource::fromTouch(float x, float y) const {
    return {x * static_cast<float>(Screen::width()),
            (1.f - y) * static_cast<float>(Screen::height())};
}

int SdlInputSource::fingerFor(std::int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    // The smallest id not in use, as phones number their fingers.
    int id = 0;
    // With fingers 0 and 1 down, lifting 0 frees that id and the next finger gets 0 again.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInputSource::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces pads that were connected at the start, so one opened by the constructor
    // can come up again.
    if (SDL_GameControllerFromInstanceID(id)) {
        return; // already open
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads_.push_back(pad);
    }
}

void SdlInputSource::closePad(int instanceId) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            const bool first = it == pads_.begin();
            SDL_GameControllerClose(*it);
            pads_.erase(it);
            // No axis event follows from a removed pad, so without this its last deflection would
            // stay on. The next pad in the list takes over when its stick moves.
            if (first) {
                stick_ = glm::vec2(0.f);
                input_.setGamepadStick(stick_);
            }
            return;
        }
    }
}

void SdlInputSource::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report touches as mouse events; these are skipped because the finger events
        // already cover them.
        if (e.button.which != SDL_TOUCH_MOUSEID) {
            const int b = mouseButtonOf(e.button.button);
            if (b >= 0) {
                input_.queueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                        fromWindow(e.button.x, e.button.y));
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            input_.queueMouseMove(fromWindow(e.motion.x, e.motion.y));
        }
        break;
    case SDL_FINGERDOWN:
        input_.queueTouch(TouchPhase::Began, fingerFor(e.tfinger.fingerId, true),
                          fromTouch(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (const int id = fingerFor(e.tfinger.fingerId, false); id >= 0) {
            input_.queueTouch(TouchPhase::Moved, id, fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_FINGERUP:
        if (const int id = fingerFor(e.tfinger.fingerId, false); id >= 0) {
            input_.queueTouch(TouchPhase::Ended, id, fromTouch(e.tfinger.x, e.tfinger.y));
            // The id is free at once, even while its Ended waits in the queue; if a new finger
            // takes it, InputSystem applies that Began in a later frame than the Ended.
            fingers_.erase(e.tfinger.fingerId);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat == 0) {
            if (const KeyCode k = keyOf(e.key.keysym.sym); k != KeyCode::None) {
                input_.queueKey(k, e.type == SDL_KEYDOWN);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // The field is a device index here but an instance id on removal and in axis events, so
        // the two must not be mixed.
        openPad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closePad(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Only the first open pad steers, while buttons are taken from any of them. An event
        // carries one axis, so stick_ keeps the other.
        if (!pads_.empty() &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_.front())) == e.caxis.which) {
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick_.x = axis(e.caxis.value);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick_.y = -axis(e.caxis.value); // SDL's y points down
            }
            input_.setGamepadStick(stick_);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const KeyCode k = padKeyOf(e.cbutton.button); k != KeyCode::None) {
            input_.queueKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    default:
        break;
    }
}

} // namespace platform
