#pragma once

// Internal to platform/physics.

#include "platform/physics/RaycastHit.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace platform {
class Collider;
}

namespace platform::physics_detail {

class WorldImpl;

// Casts and overlaps against a synced world. Spheres, boxes and capsules are met exactly
// (a ray starting inside one does not see it); meshes and hulls go through Bullet.
class SceneQuery {
public:
    static bool raycast(WorldImpl& world, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance, int layerMask, bool includeTriggers, RaycastHit* hit);
    static std::vector<RaycastHit> raycastAll(WorldImpl& world, const glm::vec3& origin,
                                              const glm::vec3& direction, float maxDistance,
                                              int layerMask, bool includeTriggers);
    static std::vector<Collider*> overlapSphere(WorldImpl& world, const glm::vec3& center,
                                                float radius, int layerMask, bool includeTriggers);
    static bool sphereCast(WorldImpl& world, const glm::vec3& origin, float radius,
                           const glm::vec3& direction, float maxDistance, int layerMask,
                           bool includeTriggers, RaycastHit* hit);
    static bool anythingWithin(WorldImpl& world, const glm::vec3& center, float reach,
                               int layerMask);
};

} // namespace platform::physics_detail
