#pragma once

#include <glm/vec2.hpp>

namespace platform {

// A rectangle on the screen in pixels, origin at the bottom left (y up).
struct ScreenRect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

} // namespace platform
