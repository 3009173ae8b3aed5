#pragma once

#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

#include <glm/vec3.hpp>

#include <limits>
#include <vector>

namespace platform {

class Collider;

// The physics calls of game code, on the running engine's PhysicsWorld. Without one, casts
// find nothing and settings are ignored (gravity reads as the default).
//
// Casts see only colliders whose object's layer is in `layerMask` (bit n = layer n) and,
// unless asked, no triggers. A ray that starts inside a collider does not see that collider.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    static constexpr glm::vec3 kDefaultGravity{0.f, -9.81f, 0.f};

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);

    // Nearest hit along the ray within maxDistance.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        int layerMask, RaycastHit& hit, bool includeTriggers = false);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = kInfinity, int layerMask = kAllLayers,
                        bool includeTriggers = false);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, bool includeTriggers = false);
    // Every collider the ray passes into, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kAllLayers,
                                              bool includeTriggers = false);
    // Every collider touching or inside the sphere, in the order they were switched on.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                int layerMask = kAllLayers,
                                                bool includeTriggers = false);
    // A sphere swept along the ray: the first collider it touches.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = kAllLayers, bool includeTriggers = false);

    // Whether a ray from `center` reaching no farther than `reach` could meet anything on these
    // layers, in any direction: false means every such ray misses (true does not mean one
    // would hit). A quick look at the boxes casts begin with, for skipping rays far from
    // everything.
    static bool AnythingWithin(const glm::vec3& center, float reach, int layerMask = kAllLayers);

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

} // namespace platform
