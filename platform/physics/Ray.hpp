#pragma once

#include <glm/vec3.hpp>

namespace platform {

// A half-line: where a cast starts and where it looks. The direction need not be normalised;
// casts normalise it.
struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace platform
