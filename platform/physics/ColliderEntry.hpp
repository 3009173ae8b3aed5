#pragma once

// Internal to platform/physics.

#include "platform/physics/ShapeHolder.hpp"
#include "platform/physics/WorldObject.hpp"

#include <btBulletCollisionCommon.h>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Collider;
class GameObject;
} // namespace platform

namespace platform::physics_detail {

// A collider that is switched on, as the world sees it. Its shape sits on the collider's
// frame: the object's world rotation at the (scaled) centre.
struct ColliderEntry : WorldObject {
    ColliderEntry() : WorldObject(Type::Collider) {}

    Collider* collider = nullptr;
    GameObject* object = nullptr;
    std::uint64_t seq = 0; // registration order; orders pairs and enumerations
    int layer = 0;
    GameObject* parent = nullptr;       // the object's parent when last resolved
    std::uint64_t version = ~0ull;      // the object's transform version when last synced
    glm::vec3 scale{0.f};               // lossy scale the shape was built for
    glm::vec3 centerScaled{0.f};        // collider centre in the object's frame, scaled
    bool queued = false;                // waits for resolution
    std::unique_ptr<ShapeHolder> shape; // null when the collider has no usable shape

    // Part of its owner's shape (child `childIndex` of a compound, or its only shape).
    bool inBody = false;
    int childIndex = -1;
    // Or an object of its own: static geometry, or a trigger (static or riding a body).
    std::unique_ptr<btCollisionObject> lone;
};

} // namespace platform::physics_detail
