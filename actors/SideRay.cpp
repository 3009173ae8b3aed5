/*
 * Turns one raycast into the remembered state of a side, writing through the references in Side to
 * the caller's own fields.
 */
#include "actors/SideRay.hpp"

#include "platform/physics/Physics.hpp"

#include <glm/geometric.hpp>

void SideRay::Scan(const platform::Ray& ray, float length, int layerMask, const glm::vec3& self,
                   float closingDistance, platform::RaycastHit& lastHit, Side side) {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray, hit, length, layerMask)) {
        Miss(side);
        return;
    }
    lastHit = hit;
    side.hitDistance = glm::distance(self, hit.point);
    // No else here: with a closing distance of 0.6, a hit at 0.5 closes the side and a later one
    // at 0.8 leaves it closed.
    if (side.hitDistance < closingDistance) {
        side.closed = true;
    }
    side.rayHit = true;
}

bool SideRay::InReach(const glm::vec3& origin, float length, int layerMask) {
    return platform::Physics::AnythingWithin(origin, length, layerMask);
}

void SideRay::Miss(Side side) {
    // hitDistance keeps the value of the last hit.
    side.rayHit = false;
    side.closed = false;
}
