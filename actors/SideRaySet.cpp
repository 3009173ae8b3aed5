#include "actors/SideRaySet.hpp"

#include "actors/SideRay.hpp"

#include "platform/core/GameObject.hpp"

void SideRaySet::ScanSides(const platform::GameObject& self) {
    const glm::vec3 own = self.position();
    const platform::GameObject* origin = rayOrigin.get();
    const glm::vec3 from = origin ? origin->position() : own;
    const glm::vec3 forward = self.forward();
    const glm::vec3 right = self.right();
    _rayFront = {from, forward};
    _rayBack = {from, -forward};
    _rayRight = {from, right};
    _rayLeft = {from, -right};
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
        SideRay::Scan(*rays[i], rayDist, snakebodyLayer, own, minDistToEnableBoolCheck, _hit,
                      sides[i]);
    }
}
