/*
 * Holds a box in local space and works out its world-space geometry on demand, keeping no cached
 * result.
 */
#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public Collider {
public:
    // The fields bind the members, not the setters, which are what call shapeChanged().
    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.inherit<Collider>()
            .field("center", &BoxCollider::center_)
            .field("size", &BoxCollider::size_);
    }

    ColliderKind kind() const override { return ColliderKind::Box; }

    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<glm::vec3>& vertices,
                              std::vector<int>& indices) const override;

private:
    glm::vec3 center_{0.f};
    // Full edge lengths, so the default reaches 0.5 either way from the centre before scaling.
    glm::vec3 size_{1.f};
};

} // namespace platform
