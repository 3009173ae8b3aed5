#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A capsule around `center` (local space) along a local axis (`direction`: 0 = x, 1 = y,
// 2 = z). `height` is the full length, caps included; a height below twice the radius gives a
// sphere. The length scales with the object's scale along the axis, the radius with the
// larger of the other two.
class CapsuleCollider : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.inherit<Collider>()
            .field("center", &CapsuleCollider::center_)
            .field("radius", &CapsuleCollider::radius_)
            .field("height", &CapsuleCollider::height_)
            .field("direction", &CapsuleCollider::direction_);
    }

    ColliderKind kind() const override { return ColliderKind::Capsule; }

    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis); // clamped to 0..2

    // The capsule in world space: the two centres of its caps and its radius.
    void worldSegment(glm::vec3& a, glm::vec3& b, float& radius) const;

    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<glm::vec3>& vertices,
                              std::vector<int>& indices) const override;

private:
    glm::vec3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

} // namespace platform
