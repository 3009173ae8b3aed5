#pragma once

#include "platform/render/Renderer.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace platform {

// Triangles of one primitive, ready to upload: positions with smooth or flat normals. Every
// triangle winds counter-clockwise around its outward normal (right-hand rule on the raw
// coordinates), whatever the picture's handedness.
struct MeshData {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // `slices` around the axis and `stacks` per half sphere set how round curved ones are.
    static MeshData build(PrimitiveMesh kind, int slices = 18, int stacks = 6);
};

} // namespace platform
