/*
 * Keeps the sphere in local space and works out its world form on each call, so moving the object
 * needs no update here, while both setters report through shapeChanged().
 */
#include "platform/physics/SphereCollider.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/ColliderGeometry.hpp"

COIL_REGISTER_COMPONENT(platform::SphereCollider)

namespace platform {

using physics_detail::ColliderGeometry;

void SphereCollider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

glm::vec3 SphereCollider::worldCenter() const {
    return gameObject().TransformPoint(center_);
}

float SphereCollider::worldRadius() const {
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; a negative radius counts as positive.
    return std::fabs(radius_) * ColliderGeometry::maxAbs(gameObject().lossyScale());
}

Bounds SphereCollider::bounds() const {
    glm::vec3 c = worldCenter();
    // A capsule whose two ends coincide is a sphere.
    return ColliderGeometry::capsuleBounds(c, c, worldRadius());
}

void SphereCollider::appendWorldTriangles(std::vector<glm::vec3>& vertices,
                                          std::vector<int>& indices) const {
    glm::vec3 c = worldCenter();
    ColliderGeometry::appendCapsule(c, c, worldRadius(), vertices, indices);
}

} // namespace platform
