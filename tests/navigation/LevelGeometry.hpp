#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace navtest {

// Triangle soup of axis-aligned boxes, the way level colliders hand it over.
struct LevelGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    // A box from `min` to `max`, faces wound outwards.
    LevelGeometry& box(const glm::vec3& min, const glm::vec3& max) {
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 8; ++i) {
            vertices.push_back(
                {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
        }
        static const int faces[12][3] = {{0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                         {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                         {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
        for (const auto& f : faces) {
            for (int k : f) {
                indices.push_back(base + k);
            }
        }
        return *this;
    }

    // Ground whose top is at y = 0.
    LevelGeometry& ground(float minX, float minZ, float maxX, float maxZ) {
        return box({minX, -1.f, minZ}, {maxX, 0.f, maxZ});
    }
};

} // namespace navtest
