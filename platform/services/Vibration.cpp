#include "platform/services/Vibration.hpp"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

// A pad's motors need a moment to spin up: shorter requests would not be felt at all.
constexpr int kShortestRumbleMs = 60;

void rumbleFirstPad(int milliseconds) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        // Only pads the input source has opened; their handles belong to it.
        if (SDL_GameController* pad =
                SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            SDL_GameControllerRumble(
                pad, 0x5000, 0xA000,
                static_cast<Uint32>(std::max(milliseconds, kShortestRumbleMs)));
            return;
        }
    }
}

} // namespace

void Vibration::Vibrate(int milliseconds) {
    last_ = std::max(0, milliseconds);
    ++count_;
    if (rumble_) {
        rumbleFirstPad(last_);
    }
}

void Vibration::resetRecord() {
    last_ = 0;
    count_ = 0;
    inits_ = 0;
}

} // namespace platform
