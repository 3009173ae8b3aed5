#include "app/Autopilot.hpp"

#include "platform/input/InputSystem.hpp"

namespace app {

void Autopilot::update(platform::InputSystem& input, double time) {
    // Play opens a second after the level starts; touch once it can take the touch.
    if (!touched_ && time >= 1.2) {
        input.injectTap(0.5f, 0.7f);
        touched_ = true;
    }
    (void)seed_;
}

} // namespace app
