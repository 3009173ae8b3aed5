#pragma once

#include <cstdint>

namespace platform {
class InputSystem;
}

namespace app {

// The built-in test player: plays a level like a person, through the same input a person has
// (a touch to start, then only stick values of the on-screen joystick, and button presses on
// the result panels).
class Autopilot {
public:
    explicit Autopilot(std::uint64_t seed) : seed_(seed) {}
    // Called before every frame with the simulated real time.
    void update(platform::InputSystem& input, double time);

private:
    std::uint64_t seed_;
    bool touched_ = false;
};

} // namespace app
