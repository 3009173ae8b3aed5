#pragma once

// Internal to platform/physics.

#include "platform/physics/ColliderEntry.hpp"

#include <glm/vec3.hpp>

#include <memory>

namespace platform {
class Collider;
}

namespace platform::physics_detail {

// Turns a collider's parameters into a Bullet shape, with the object's lossy scale baked in
// (Bullet frames carry no scale).
class ShapeFactory {
public:
    // The shape sits on the collider's frame; `centerScaled` receives the collider centre in
    // the object's frame. `convexOnly` turns triangle meshes into their hull (anything that
    // moves). Null when nothing usable is left (an empty mesh).
    static std::unique_ptr<ShapeHolder> build(const Collider& collider, const glm::vec3& scale,
                                              bool convexOnly, glm::vec3& centerScaled);
};

} // namespace platform::physics_detail
