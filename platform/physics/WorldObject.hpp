#pragma once

// Internal to platform/physics.

namespace platform::physics_detail {

struct BodyRecord;

// What the user pointer of every Bullet object of the world points at: a body, or a collider
// with an object of its own (static geometry, or a trigger).
struct WorldObject {
    enum class Type { Body, Collider };

    explicit WorldObject(Type t) : type(t) {}

    Type type;
    int layerBits = 0;           // layers of the colliders it carries
    bool trigger = false;        // reports entries, pushes nothing
    BodyRecord* owner = nullptr; // the body it moves with (a body is its own owner)
};

} // namespace platform::physics_detail
