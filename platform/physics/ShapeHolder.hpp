#pragma once

// Internal to platform/physics.

#include <btBulletCollisionCommon.h>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace platform::physics_detail {

// A Bullet shape and the data it points into (triangle meshes keep their vertices here).
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
};

} // namespace platform::physics_detail
