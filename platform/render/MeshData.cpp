/*
 * Builds the vertices and triangle indices of the primitive shapes from three pieces: flat quads,
 * bands of quads turned about the y axis, and discs that close an end. Each piece appends to the
 * same MeshData and offsets its indices by the vertices already there, so pieces can be combined
 * in any order. They need not care about triangle direction, because build() runs fixWinding()
 * once at the end, which relies on the normals pointing outward.
 */
#include "platform/render/MeshData.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

using Vertex = MeshData::Vertex;

// u and v are half edges, so the quad measures twice their lengths. Its four vertices are not
// shared with other quads, which keeps the box's edges sharp.
void addQuad(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - u - v, normal});
    m.vertices.push_back({centre + u - v, normal});
    m.vertices.push_back({centre + u + v, normal});
    m.vertices.push_back({centre - u + v, normal});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Rings of a surface of revolution about y: each ring is (radius, height, normal's radial and
// vertical part); consecutive rings are joined by a band of `slices` quads.
struct Ring {
    float radius;
    float y;
    float nr;
    float ny;
};

void addRevolution(MeshData& m, const std::vector<Ring>& rings, int slices) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        // Runs to slices inclusive: the last vertex repeats the first one's place, so a band can
        // use s + 1 without wrapping round.
        for (int s = 0; s <= slices; ++s) {
            float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(slices);
            float c = std::cos(a), sn = std::sin(a);
            // The tiny offset keeps normalize() from dividing by zero if a ring's normal has no
            // length.
            glm::vec3 n = glm::normalize(glm::vec3(r.nr * c, r.ny, r.nr * sn) + glm::vec3(1e-7f));
            m.vertices.push_back({{r.radius * c, r.y, r.radius * sn}, n});
        }
    }
    auto stride = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
            // With base 0, 8 slices and so a stride of 9, i = 1 and s = 2 give a = 11, b = 12, c =
            // 20, d = 21: triangles 11, 12, 21 and 11, 21, 20.
            std::uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    }
}

void addDisc(MeshData& m, float y, float radius, float ny, int slices) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.f, y, 0.f}, {0.f, ny, 0.f}});
    for (int s = 0; s <= slices; ++s) {
        float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(slices);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0.f, ny, 0.f}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

// Both halves list their rings from top to bottom, so an upper and a lower one can be joined end
// to end. With 2 stacks the upper angles are 90, 45 and 0 degrees.
std::vector<Ring> hemisphereRings(int stacks, float yOffset, bool upper) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(stacks);
        // From the pole to the equator (upper) or from the equator to the pole (lower).
        float phi = upper ? glm::half_pi<float>() * (1.f - t) : -glm::half_pi<float>() * t;
        float c = std::cos(phi), s = std::sin(phi);
        rings.push_back({0.5f * c, yOffset + 0.5f * s, c, s});
    }
    return rings;
}

// Makes every triangle wind counter-clockwise around the normals of its corners.
void fixWinding(MeshData& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // For the Plane's first triangle the face vector is (0, -100, 0) and the normals sum to
        // (0, 3, 0); the dot product is -300, so 0, 1, 2 becomes 0, 2, 1.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.f) {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
}

} // namespace

MeshData MeshData::build(PrimitiveMesh kind, int slices, int stacks) {
    // Fewer than 3 slices enclose no volume, and 0 stacks would divide by zero in
    // hemisphereRings().
    const int kSlices = std::max(3, slices);
    const int kStacks = std::max(1, stacks);
    MeshData m;
    switch (kind) {
    case PrimitiveMesh::Box: {
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a) {
            glm::vec3 n = axes[a], u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            addQuad(m, n * 0.5f, u, v, n);
            addQuad(m, -n * 0.5f, u, v, -n);
        }
        break;
    }
    case PrimitiveMesh::Sphere: {
        std::vector<Ring> rings = hemisphereRings(kStacks, 0.f, true);
        std::vector<Ring> lower = hemisphereRings(kStacks, 0.f, false);
        // Skips the lower half's first ring, since the upper half already ends on the equator.
        rings.insert(rings.end(), lower.begin() + 1, lower.end());
        addRevolution(m, rings, kSlices);
        break;
    }
    case PrimitiveMesh::Capsule: {
        std::vector<Ring> rings = hemisphereRings(kStacks, 0.5f, true);
        std::vector<Ring> lower = hemisphereRings(kStacks, -0.5f, false);
        // Both equators stay, at y 0.5 and -0.5; the band between them is the straight side, and
        // the capsule spans y from -1 to 1.
        rings.insert(rings.end(), lower.begin(), lower.end());
        addRevolution(m, rings, kSlices);
        break;
    }
    case PrimitiveMesh::Cylinder:
        addRevolution(m, {{0.5f, 1.f, 1.f, 0.f}, {0.5f, -1.f, 1.f, 0.f}}, kSlices);
        // The discs bring their own rim vertices with vertical normals, so the rim is shaded as a
        // sharp edge.
        addDisc(m, 1.f, 0.5f, 1.f, kSlices);
        addDisc(m, -1.f, 0.5f, -1.f, kSlices);
        break;
    case PrimitiveMesh::Cone: {
        // Slant normal of a cone of radius 0.5 and height 1.
        float nr = 1.f / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
        // The tip is a ring of radius 0, so each slice keeps its own slanted normal there. The
        // side falls along (0.5, -1), which is at right angles to (1, 0.5).
        addRevolution(m, {{0.f, 0.5f, nr, ny}, {0.5f, -0.5f, nr, ny}}, kSlices);
        addDisc(m, -0.5f, 0.5f, -1.f, kSlices);
        break;
    }
    case PrimitiveMesh::Plane:
        addQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
        break;
    case PrimitiveMesh::Quad:
        addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
        break;
    }
    fixWinding(m);
    return m;
}

} // namespace platform
