#pragma once

#include "platform/physics/Bounds.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace platform::physics_detail {

// World-space geometry shared by the collider kinds. Triangles are wound so that
// cross(b - a, c - a) points out of the solid.
class ColliderGeometry {
public:
    // A box of half-extents `half` around the local point `center`, in the frame `toWorld`.
    static Bounds boxBounds(const glm::mat4& toWorld, const glm::vec3& center,
                            const glm::vec3& half);
    static void appendBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& half,
                          std::vector<glm::vec3>& vertices, std::vector<int>& indices);
    // A capsule between the cap centres a and b (a sphere when they coincide).
    static Bounds capsuleBounds(const glm::vec3& a, const glm::vec3& b, float radius);
    static void appendCapsule(const glm::vec3& a, const glm::vec3& b, float radius,
                              std::vector<glm::vec3>& vertices, std::vector<int>& indices);
    // The largest absolute component.
    static float maxAbs(const glm::vec3& v);
};

} // namespace platform::physics_detail
