/*
 * Holds a triangle mesh in local space and turns it into world space on demand, through the
 * object's current matrix. Both setters store first and then report the change through
 * shapeChanged(), while bounds() and appendWorldTriangles() cache nothing.
 */
#include "platform/physics/MeshCollider.hpp"

#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(platform::MeshCollider)

namespace platform {

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

Bounds MeshCollider::bounds() const {
    const glm::mat4& m = gameObject().localToWorld();
    if (vertices_.empty()) {
        return Bounds{glm::vec3(m[3]), glm::vec3(0.f)};
    }
    glm::vec3 first(m * glm::vec4(vertices_[0], 1.f));
    // Starts from a real vertex, not the origin, so a mesh spanning x 5 to 7 gets no box stretched
    // back to 0.
    Bounds b{first, glm::vec3(0.f)};
    for (const glm::vec3& v : vertices_) {
        b.Encapsulate(glm::vec3(m * glm::vec4(v, 1.f)));
    }
    return b;
}

void MeshCollider::appendWorldTriangles(std::vector<glm::vec3>& vertices,
                                        std::vector<int>& indices) const {
    const glm::mat4& m = gameObject().localToWorld();
    // Taken before appending, because the caller's list may already hold vertices that these
    // indices must skip.
    const int base = static_cast<int>(vertices.size());
    const int count = static_cast<int>(vertices_.size());
    for (const glm::vec3& v : vertices_) {
        vertices.push_back(glm::vec3(m * glm::vec4(v, 1.f)));
    }
    glm::mat3 r(m);
    // A negative determinant means the matrix mirrors, which reverses winding. Swapping two
    // corners keeps normals outward: with base 10, triangle 0,1,2 becomes 10,12,11.
    bool mirrored = glm::dot(glm::cross(r[0], r[1]), r[2]) < 0.f;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        indices.push_back(base + a);
        indices.push_back(base + (mirrored ? c : b));
        indices.push_back(base + (mirrored ? b : c));
    }
}

} // namespace platform
