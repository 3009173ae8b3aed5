#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace platform {

// An axis-aligned box in world space, given by its centre and half-extents (what colliders
// report as their bounds).
struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};

    glm::vec3 size() const { return extents * 2.f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const {
        glm::vec3 d = glm::abs(other.center - center);
        glm::vec3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // Grows the box so that it holds `p`.
    void Encapsulate(const glm::vec3& p) {
        glm::vec3 lo = glm::min(min(), p);
        glm::vec3 hi = glm::max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

} // namespace platform
