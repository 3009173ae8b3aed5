/*
 * Looks for the snake's body on four sides of an object and keeps the results in its fields.
 * ScanSides rebuilds the rays from the current pose, binds each side's fields into a
 * SideRay::Side, and then either records four misses or scans each side. The closed flags carry
 * over from one scan to the next.
 */
#include "actors/SideRaySet.hpp"

#include "actors/SideRay.hpp"

#include "platform/core/GameObject.hpp"

void SideRaySet::Reflect(platform::TypeBuilder<SideRaySet>& t) {
    // Lengths and distances: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    t.field("rayOrigin", &SideRaySet::rayOrigin)
        .field("rayDist", &SideRaySet::rayDist, kNotNegative)
        .field("snakebodyLayer", &SideRaySet::snakebodyLayer)
        .field("minDistToEnableBoolCheck", &SideRaySet::minDistToEnableBoolCheck, kNotNegative)
        .field("_hitFront", &SideRaySet::_hitFront)
        .field("_hitLeft", &SideRaySet::_hitLeft)
        .field("_hitRight", &SideRaySet::_hitRight)
        .field("_hitBack", &SideRaySet::_hitBack)
        .field("_rayHitDistFront", &SideRaySet::_rayHitDistFront, kNotNegative)
        .field("_rayHitDistBack", &SideRaySet::_rayHitDistBack, kNotNegative)
        .field("_rayHitDistRight", &SideRaySet::_rayHitDistRight, kNotNegative)
        .field("_rayHitDistLeft", &SideRaySet::_rayHitDistLeft, kNotNegative)
        .field("_runDisableFront", &SideRaySet::_runDisableFront)
        .field("_runDisableBack", &SideRaySet::_runDisableBack)
        .field("_runDisableRight", &SideRaySet::_runDisableRight)
        .field("_runDisableLeft", &SideRaySet::_runDisableLeft);
}

void SideRaySet::ScanSides() {
    const platform::GameObject& self = gameObject();
    const glm::vec3 own = self.position();
    const platform::GameObject* origin = rayOrigin.get();
    // The rays start here, but distances are measured from `own`. With an origin 0.5 above the
    // object, a hit 0.4 straight ahead measures about 0.64 and does not close a side at the
    // default 0.6.
    const glm::vec3 from = origin ? origin->position() : own;
    const glm::vec3 forward = self.forward();
    const glm::vec3 right = self.right();
    _rayFront = {from, forward};
    _rayBack = {from, -forward};
    _rayRight = {from, right};
    _rayLeft = {from, -right};
    // Each row follows the member order of Side: distance, closed, rayHit. The rows must stay in
    // the same order as `rays` below, or a ray would update another side's fields.
    const SideRay::Side sides[] = {{_rayHitDistFront, _hitFront, _runDisableFront},
                                   {_rayHitDistBack, _hitBack, _runDisableBack},
                                   {_rayHitDistRight, _hitRight, _runDisableRight},
                                   {_rayHitDistLeft, _hitLeft, _runDisableLeft}};
    if (!SideRay::InReach(from, rayDist, snakebodyLayer)) {
        for (const SideRay::Side& side : sides) {
            SideRay::Miss(side);
        }
        return;
    }
    const platform::Ray* rays[] = {&_rayFront, &_rayBack, &_rayRight, &_rayLeft};
    for (std::size_t i = 0; i < 4; ++i) {
        // All four scans share _hit, so the last one that meets the body leaves its hit there: if
        // front and right both hit, it holds the right one. A scan without hits leaves the old
        // value.
        SideRay::Scan(*rays[i], rayDist, snakebodyLayer, own, minDistToEnableBoolCheck, _hit,
                      sides[i]);
    }
}
