#pragma once

#include "platform/core/Subsystem.hpp"
#include "platform/physics/RaycastHit.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

namespace physics_detail {
class WorldImpl;
} // namespace physics_detail

// The physics of the running engine, added by whoever creates the Engine. Each fixed step it
// takes the transforms game code wrote, advances the simulation by exactly one step, writes
// the bodies' poses back into their objects and then raises the trigger and collision entries
// that began in that step, in a fixed order. Casts see transforms written earlier in the same
// frame. Game code normally goes through the static Physics calls instead. A world made after
// the scene takes in the bodies and colliders already switched on.
class PhysicsWorld : public Subsystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, or null when there is none.
    static PhysicsWorld* current();

    void fixedStep(float fixedDeltaTime) override;
    void sceneUnloading(Scene& scene) override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // Layer collision matrix: by default every layer meets every layer.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The layers that `layer` meets, as a mask.
    int collisionMask(int layer) const;

    // Every collider that is switched on, in the order they were switched on. The callback
    // must not switch colliders on or off.
    void forEachCollider(const std::function<void(const Collider&)>& fn) const;

    // Casts; see Physics for their meaning.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 int layerMask, RaycastHit* hit, bool includeTriggers);
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance, int layerMask, bool includeTriggers);
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                         bool includeTriggers);
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    float maxDistance, int layerMask, RaycastHit* hit, bool includeTriggers);
    bool anythingWithin(const glm::vec3& center, float reach, int layerMask);

    // Number of fixed steps taken so far.
    std::uint64_t stepCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

} // namespace platform
