#pragma once

#include <glm/vec2.hpp>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are in window pixels with the origin at the bottom left,
// the way phone engines report them; deltaPosition is the move since the last frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;

    // Still on the screen (not ended or canceled this frame).
    bool held() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

} // namespace platform
