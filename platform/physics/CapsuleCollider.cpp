/*
 * Reduces a capsule to a world-space segment and radius in worldSegment(), from which both the
 * bounds and the triangles are built; the setters store a value and report it through
 * shapeChanged().
 */
#include "platform/physics/CapsuleCollider.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/ColliderGeometry.hpp"

#include <algorithm>
#include <cmath>

COIL_REGISTER_COMPONENT(platform::CapsuleCollider)

namespace platform {

using physics_detail::ColliderGeometry;

void CapsuleCollider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void CapsuleCollider::worldSegment(glm::vec3& a, glm::vec3& b, float& radius) const {
    const GameObject& o = gameObject();
    glm::vec3 scale = glm::abs(o.lossyScale());
    // Clamped here too because reflection binds direction_ directly, past setDirection(), and the
    // value indexes vectors below.
    int axis = std::clamp(direction_, 0, 2);
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    radius = std::fabs(radius_) * across;
    // The caps take one radius off each end: height 2 and radius 0.5 at scale 1 give 0.5. Height
    // 0.8 gives 0.4 - 0.5, raised to 0, so a equals b: a sphere.
    float half = std::max(0.f, std::fabs(height_) * scale[axis] * 0.5f - radius);
    glm::vec3 localAxis(0.f);
    localAxis[axis] = 1.f;
    glm::vec3 c = o.TransformPoint(center_);
    // Rotation alone keeps this at unit length; the scale is already in half.
    glm::vec3 dir = o.rotation() * localAxis;
    a = c - dir * half;
    b = c + dir * half;
}

Bounds CapsuleCollider::bounds() const {
    glm::vec3 a, b;
    float r = 0.f;
    worldSegment(a, b, r);
    return ColliderGeometry::capsuleBounds(a, b, r);
}

void CapsuleCollider::appendWorldTriangles(std::vector<glm::vec3>& vertices,
                                           std::vector<int>& indices) const {
    glm::vec3 a, b;
    float r = 0.f;
    worldSegment(a, b, r);
    ColliderGeometry::appendCapsule(a, b, r, vertices, indices);
}

} // namespace platform
