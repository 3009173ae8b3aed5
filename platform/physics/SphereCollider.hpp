#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A sphere around `center` (local space). Its radius scales with the largest axis of the
// object's lossy scale, so it stays a sphere.
class SphereCollider : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.inherit<Collider>()
            .field("center", &SphereCollider::center_)
            .field("radius", &SphereCollider::radius_);
    }

    ColliderKind kind() const override { return ColliderKind::Sphere; }

    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    // The sphere in world space.
    glm::vec3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<glm::vec3>& vertices,
                              std::vector<int>& indices) const override;

private:
    glm::vec3 center_{0.f};
    float radius_ = 0.5f;
};

} // namespace platform
