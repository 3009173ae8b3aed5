#include "actors/SideRaySet.hpp"

#include "actors/SideRay.hpp"

#include "platform/core/GameObject.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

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

namespace {

// How far at most a ray origin that hangs right below `self` lies from `self`'s position: its
// offset, stretched by the largest scale of every object on the way up.
float offsetBound(const platform::GameObject& self, const platform::GameObject& origin) {
    float stretch = 1.f;
    for (const platform::GameObject* o = &self; o; o = o->parent()) {
        const glm::vec3& s = o->localScale();
        stretch *= std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }
    return glm::length(origin.localPosition()) * stretch;
}

} // namespace

void SideRaySet::ScanSides() {
    const platform::GameObject& self = gameObject();
    const glm::vec3 own = self.position();
    const platform::GameObject* origin = rayOrigin.get();
    const SideRay::Side sides[] = {{_rayHitDistFront, _hitFront, _runDisableFront},
                                   {_rayHitDistBack, _hitBack, _runDisableBack},
                                   {_rayHitDistRight, _hitRight, _runDisableRight},
                                   {_rayHitDistLeft, _hitLeft, _runDisableLeft}};
    // Far from the body, a look around the object itself tells that no ray from the origin can
    // reach it, without working out where the origin and the rays are.
    if (origin && origin->parent() == &self && rayDist > 0.f) {
        const float reach = rayDist + 1.01f * offsetBound(self, *origin) + 0.01f;
        if (std::isfinite(reach) && !SideRay::InReach(own, reach, snakebodyLayer)) {
            for (const SideRay::Side& side : sides) {
                SideRay::Miss(side);
            }
            return;
        }
    }
    const glm::vec3 from = origin ? origin->position() : own;
    const glm::vec3 forward = self.forward();
    const glm::vec3 right = self.right();
    _rayFront = {from, forward};
    _rayBack = {from, -forward};
    _rayRight = {from, right};
    _rayLeft = {from, -right};
    if (!SideRay::InReach(from, rayDist, snakebodyLayer)) {
        for (const SideRay::Side& side : sides) {
            SideRay::Miss(side);
        }
        return;
    }
    const platform::Ray* rays[] = {&_rayFront, &_rayBack, &_rayRight, &_rayLeft};
    for (std::size_t i = 0; i < 4; ++i) {
        SideRay::Scan(*rays[i], rayDist, snakebodyLayer, own, minDistToEnableBoolCheck, _hit,
                      sides[i]);
    }
}
