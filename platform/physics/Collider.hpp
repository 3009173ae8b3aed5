#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Bounds.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace platform {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderEntry;
class WorldImpl;
} // namespace physics_detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

// The shape of an object for contacts and casts. A collider takes part while it is switched on
// (component enabled, object active in the hierarchy); hiding its object switches it off. It
// belongs to the nearest Rigidbody on its own object or an ancestor and moves with it; without
// one it is static level geometry. Shapes scale with the object's lossy scale, and the object's
// layer (0..31) decides what it meets and which casts see it.
class Collider : public Component {
public:
    ~Collider() override;

    static void Reflect(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger_); }

    virtual ColliderKind kind() const = 0;

    // A trigger reports entries but does not push anything.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    // Axis-aligned box around the collider in world space, from the object's current
    // transform (also for a collider that is switched off).
    virtual Bounds bounds() const = 0;

    // The body this collider moves with: the nearest switched-on Rigidbody on its object or
    // an ancestor (null for static geometry).
    Rigidbody* attachedRigidbody() const;

    // Appends the collider's surface in world space as triangles: `indices` gets three entries
    // per triangle, offset to the vertices already in `vertices`. Boxes give 12 triangles;
    // spheres and capsules a coarse tessellation. Used to bake navigation from level geometry.
    virtual void appendWorldTriangles(std::vector<glm::vec3>& vertices,
                                      std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // Subclasses call this when a shape parameter changes, so the world rebuilds the shape.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class physics_detail::WorldImpl;

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

} // namespace platform
