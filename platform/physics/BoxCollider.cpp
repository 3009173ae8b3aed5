/*
 * Passes a box's centre and size through the object's current matrix to get world-space bounds and
 * triangles; both setters end in shapeChanged(), which tells the world while the collider is
 * registered.
 */
#include "platform/physics/BoxCollider.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/ColliderGeometry.hpp"

COIL_REGISTER_COMPONENT(platform::BoxCollider)

namespace platform {

using physics_detail::ColliderGeometry;

void BoxCollider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = size;
    shapeChanged();
}

Bounds BoxCollider::bounds() const {
    // The helper takes half-extents: size (2, 4, 6) goes in as (1, 2, 3).
    return ColliderGeometry::boxBounds(gameObject().localToWorld(), center_, size_ * 0.5f);
}

void BoxCollider::appendWorldTriangles(std::vector<glm::vec3>& vertices,
                                       std::vector<int>& indices) const {
    ColliderGeometry::appendBox(gameObject().localToWorld(), center_, size_ * 0.5f, vertices,
                                indices);
}

} // namespace platform
