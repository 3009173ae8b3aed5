#pragma once

#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

#include <glm/vec3.hpp>

// One side of the test by which the snake's body closes in on something standing in the level
// (crowd members, cages, the stationary target): a ray along one of its axes that sees only the
// body. A side closes once the body comes nearer than the closing distance and stays closed for
// as long as the ray keeps meeting the body at all; only a miss opens it again.
class SideRay {
public:
    // What one side remembers between frames.
    struct Side {
        float& hitDistance; // from `self` (not from the ray's origin) to the last hit
        bool& closed;
        bool& rayHit; // this frame's ray met the body, at any distance up to its length
    };

    static void Scan(const platform::Ray& ray, float length, int layerMask, const glm::vec3& self,
                     float closingDistance, platform::RaycastHit& lastHit, Side side);
    // Whether the rays of a scan from `origin`, `length` long, can meet the body at all. Far
    // from it they cannot: every side misses, as Miss records, without casting a ray.
    static bool InReach(const glm::vec3& origin, float length, int layerMask);
    static void Miss(Side side);
};
