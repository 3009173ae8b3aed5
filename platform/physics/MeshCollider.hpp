#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A triangle mesh in the object's local space (three indices per triangle), for level
// geometry. A mesh on a moving body, or one marked convex, collides as its convex hull;
// otherwise it is the exact surface (hollow: casts from inside see the far walls).
class MeshCollider : public Collider {
public:
    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.inherit<Collider>()
            .field("vertices", &MeshCollider::vertices_)
            .field("indices", &MeshCollider::indices_)
            .field("convex", &MeshCollider::convex_);
    }

    ColliderKind kind() const override { return ColliderKind::Mesh; }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Indices out of range, and a trailing incomplete triangle, are ignored.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<glm::vec3>& vertices,
                              std::vector<int>& indices) const override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
};

} // namespace platform
