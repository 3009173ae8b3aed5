#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace platform {
class GameObject;
class InputSystem;
} // namespace platform

class GameManager;
class SnakeMovement;

namespace app {

// The test player's way through a level played in stretches: it keeps to the people it can
// reach (the gate group before the next bridge, the stretch below a pole or behind a ladder),
// heads for the climbing pole or the ladder once its stretch is cleared, for the finish line or
// the finish pole once the last targets are gone, keeps still while something else carries the
// snake, and taps the meter while the giant figure is squeezed.
class StageTactic {
public:
    enum class Move {
        Free,    // nothing to add: the usual chase, among the people left in `members`
        Goal,    // steer towards `wanted`, `reach` away
        Handled, // the input of this frame has been given
    };

    Move decide(platform::InputSystem& input, double time, const GameManager& gm,
                const SnakeMovement& snake, const glm::vec2& head,
                std::vector<platform::GameObject*>& members, glm::vec2& wanted, float& reach);

private:
    bool rodeLadder_ = false;
    double lastTap_ = -10.0;
};

} // namespace app
