/*
 * Measures the generated primitive meshes by summing over their triangles instead of comparing
 * vertex lists. Closed solids are held to their exact volume, flat pieces to their area and
 * facing, so a flipped, missing or misplaced triangle shifts the result. Both sums take the
 * indices three at a time and rely on the winding for their sign.
 */
#include "platform/render/MeshData.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <gtest/gtest.h>

using platform::MeshData;
using platform::PrimitiveMesh;

namespace {

// The enclosed volume by the divergence theorem: positive only when every triangle winds
// counter-clockwise seen from outside, and close to the solid's volume when the surface is
// closed and placed right.
double signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin, and this is its signed volume; over a
        // closed surface the parts outside the solid cancel.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

} // namespace

TEST(MeshData, ClosedSolidsEncloseTheirVolumeWoundOutwards) {
    const double pi = glm::pi<double>();
    struct Case {
        PrimitiveMesh kind;
        double volume;
        double tolerance; // the facets cut a little off the round solids
    };
    // The round solids have radius 0.5, so the capsule is a cylinder of height 1 (pi/4) plus a
    // whole sphere (pi/6). The tolerance is relative: a 12-sided cross-section covers 0.75 against
    // the circle's 0.785, about 4.5% less.
    const Case cases[] = {
        {PrimitiveMesh::Box, 1.0, 1e-9},
        {PrimitiveMesh::Sphere, pi / 6.0, 0.1},
        {PrimitiveMesh::Capsule, pi * 0.25 + pi / 6.0, 0.1},
        {PrimitiveMesh::Cylinder, pi * 0.25 * 2.0, 0.1},
        {PrimitiveMesh::Cone, pi * 0.25 / 3.0, 0.1},
    };
    for (const Case& c : cases) {
        for (int slices : {12, 18}) {
            MeshData m = MeshData::build(c.kind, slices, 4);
            double v = signedVolume(m);
            EXPECT_GT(v, 0.0) << static_cast<int>(c.kind);
            EXPECT_NEAR(v / c.volume, 1.0, c.tolerance)
                << static_cast<int>(c.kind) << " " << slices;
            for (const auto& vertex : m.vertices) {
                EXPECT_NEAR(glm::length(vertex.normal), 1.f, 1e-4f);
                EXPECT_LE(glm::length(vertex.position), 1.5f);
            }
        }
    }
}

TEST(MeshData, FlatPiecesFaceTheirWay) {
    struct Case {
        PrimitiveMesh kind;
        glm::vec3 normal;
        float area;
    };
    const Case cases[] = {{PrimitiveMesh::Plane, {0, 1, 0}, 100.f},
                          {PrimitiveMesh::Quad, {0, 0, -1}, 1.f}};
    for (const Case& c : cases) {
        MeshData m = MeshData::build(c.kind);
        glm::vec3 total(0.f);
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            glm::vec3 a = m.vertices[m.indices[i]].position,
                      b = m.vertices[m.indices[i + 1]].position,
                      d = m.vertices[m.indices[i + 2]].position;
            // Half the cross product is the triangle's area along its normal. Triangles facing
            // opposite ways would cancel, so the sum reaches the full area only when they agree.
            total += glm::cross(b - a, d - a) * 0.5f;
        }
        EXPECT_NEAR(glm::length(total), c.area, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(total), c.normal), 1.f, 1e-5f);
    }
}
