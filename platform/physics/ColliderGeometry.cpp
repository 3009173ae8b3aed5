#include "platform/physics/ColliderGeometry.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform::physics_detail {

namespace {
// Coarse on purpose: these feed navigation baking, where a few facets are plenty.
constexpr int kSlices = 8;
constexpr int kHemisphereStacks = 3;
constexpr float kPi = 3.14159265358979f;
} // namespace

float ColliderGeometry::maxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Bounds ColliderGeometry::boxBounds(const glm::mat4& toWorld, const glm::vec3& center,
                                   const glm::vec3& half) {
    Bounds b;
    b.center = glm::vec3(toWorld * glm::vec4(center, 1.f));
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 column(toWorld[axis]);
        b.extents += glm::abs(column) * std::fabs(half[axis]);
    }
    return b;
}

void ColliderGeometry::appendBox(const glm::mat4& toWorld, const glm::vec3& center,
                                 const glm::vec3& half, std::vector<glm::vec3>& vertices,
                                 std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    // Corner i has x from bit 0, y from bit 1, z from bit 2 (set = positive side).
    for (int i = 0; i < 8; ++i) {
        glm::vec3 local = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                             (i & 4) ? half.z : -half.z);
        vertices.push_back(glm::vec3(toWorld * glm::vec4(local, 1.f)));
    }
    // Two triangles per face, outward in a right-handed frame.
    static constexpr int kFaces[12][3] = {
        {0, 4, 6}, {0, 6, 2}, // -x
        {1, 3, 7}, {1, 7, 5}, // +x
        {0, 1, 5}, {0, 5, 4}, // -y
        {2, 6, 7}, {2, 7, 3}, // +y
        {0, 2, 3}, {0, 3, 1}, // -z
        {4, 5, 7}, {4, 7, 6}, // +z
    };
    // A mirroring transform (negative scale) turns the faces inside out; flip them back.
    glm::mat3 m(toWorld);
    bool mirrored = glm::dot(glm::cross(m[0], m[1]), m[2]) < 0.f;
    for (const auto& f : kFaces) {
        indices.push_back(base + f[0]);
        indices.push_back(base + (mirrored ? f[2] : f[1]));
        indices.push_back(base + (mirrored ? f[1] : f[2]));
    }
}

Bounds ColliderGeometry::capsuleBounds(const glm::vec3& a, const glm::vec3& b, float radius) {
    Bounds out;
    out.center = (a + b) * 0.5f;
    out.extents = glm::abs(b - a) * 0.5f + glm::vec3(radius);
    return out;
}

void ColliderGeometry::appendCapsule(const glm::vec3& a, const glm::vec3& b, float radius,
                                     std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
    glm::vec3 axis = b - a;
    float length = glm::length(axis);
    bool sphere = length < 1e-6f;
    glm::vec3 up = sphere ? glm::vec3(0, 1, 0) : axis / length;
    glm::vec3 helper = std::fabs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 e1 = glm::normalize(glm::cross(helper, up));
    glm::vec3 e2 = glm::cross(up, e1);

    const int base = static_cast<int>(vertices.size());
    vertices.push_back(b + up * radius); // top pole
    // Rings from the top down: the upper hemisphere around b, the lower around a; the two
    // equator rings enclose the cylinder (only one for a sphere).
    int rings = 0;
    auto addRing = [&](float phi, const glm::vec3& c) {
        for (int s = 0; s < kSlices; ++s) {
            float theta = 2.f * kPi * static_cast<float>(s) / kSlices;
            glm::vec3 dir =
                std::sin(phi) * (std::cos(theta) * e1 + std::sin(theta) * e2) + std::cos(phi) * up;
            vertices.push_back(c + dir * radius);
        }
        ++rings;
    };
    for (int i = 1; i <= kHemisphereStacks; ++i) {
        addRing(0.5f * kPi * static_cast<float>(i) / kHemisphereStacks, b);
    }
    for (int i = sphere ? 1 : 0; i < kHemisphereStacks; ++i) {
        addRing(0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / kHemisphereStacks, a);
    }
    const int bottom = static_cast<int>(vertices.size());
    vertices.push_back(a - up * radius);

    auto ring = [&](int r, int s) { return base + 1 + r * kSlices + (s % kSlices); };
    for (int s = 0; s < kSlices; ++s) {
        indices.insert(indices.end(), {base, ring(0, s), ring(0, s + 1)});
    }
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < kSlices; ++s) {
            indices.insert(indices.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
            indices.insert(indices.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
        }
    }
    for (int s = 0; s < kSlices; ++s) {
        indices.insert(indices.end(), {bottom, ring(rings - 1, s + 1), ring(rings - 1, s)});
    }
}

} // namespace platform::physics_detail
