#pragma once

// Internal to platform/physics.

#include "platform/physics/WorldObject.hpp"

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class GameObject;
class Rigidbody;
} // namespace platform

namespace platform::physics_detail {

struct ColliderEntry;

// A Rigidbody that is switched on, as the world sees it. The Bullet body's frame is the
// object's frame moved by `offset` (the centre of its only collider; zero for compounds).
struct BodyRecord : WorldObject {
    BodyRecord() : WorldObject(Type::Body) { owner = this; }

    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    std::uint64_t seq = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderEntry*> solids;   // by seq; children of the compound in this order
    std::vector<ColliderEntry*> triggers; // triggers riding this body, by seq
    glm::vec3 offset{0.f};
    std::uint64_t version = ~0ull; // the object's transform version when last synced
    bool kinematic = false;
    bool queued = false; // shape or settings wait for a rebuild
    bool inWorld = false;
    int constraints = 0;
    // Frozen on every axis and moved by the physics (not kinematic): a step ends with it where
    // it began, whatever Bullet works out for it.
    bool held = false;
    // Its shape's box does not turn with it (a sphere, or no collider).
    bool roundBox = false;

    // Around the step.
    btTransform lastPose;            // the pose last taken from or given to the object
    btVector3 stepVelocity{0, 0, 0}; // velocity going into the step
};

} // namespace platform::physics_detail
