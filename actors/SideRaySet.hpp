#pragma once

#include "level/GameLayers.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace platform {
class GameObject;
} // namespace platform

// The four side rays of something the snake's body can close in on (crowd members, cages, the
// stationary target), with what each side remembers between frames. A component takes it as a
// base and reflects its fields under the names content sets on every such component.
class SideRaySet {
public:
    platform::Ref<platform::GameObject> rayOrigin;
    float rayDist = 1.f;
    int snakebodyLayer = GameLayers::SnakeBodyMask;
    float minDistToEnableBoolCheck = 0.6f;
    bool _hitFront = false;
    bool _hitLeft = false;
    bool _hitRight = false;
    bool _hitBack = false;
    // The last side ray that met the body; its object pointer is only good for that frame.
    platform::RaycastHit _hit;
    platform::Ray _rayFront;
    platform::Ray _rayBack;
    platform::Ray _rayRight;
    platform::Ray _rayLeft;
    float _rayHitDistFront = 0.f;
    float _rayHitDistBack = 0.f;
    float _rayHitDistRight = 0.f;
    float _rayHitDistLeft = 0.f;
    bool _runDisableFront = false;
    bool _runDisableBack = false;
    bool _runDisableRight = false;
    bool _runDisableLeft = false;

    // Casts the four rays from `rayOrigin` (or from `self` without one) along `self`'s forward
    // and right axes and both ways, and updates every side (see SideRay).
    void ScanSides(const platform::GameObject& self);
    // Whether the body has closed all four sides.
    bool Encircled() const { return _hitFront && _hitBack && _hitRight && _hitLeft; }

    template <class C> static void ReflectSides(platform::TypeBuilder<C>& t);

private:
    template <class C, class T> static constexpr T C::*of(T SideRaySet::*member) {
        return static_cast<T C::*>(member);
    }
};

template <class C> void SideRaySet::ReflectSides(platform::TypeBuilder<C>& t) {
    // Lengths and distances: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    t.field("rayOrigin", of<C>(&SideRaySet::rayOrigin))
        .field("rayDist", of<C>(&SideRaySet::rayDist), kNotNegative)
        .field("snakebodyLayer", of<C>(&SideRaySet::snakebodyLayer))
        .field("minDistToEnableBoolCheck", of<C>(&SideRaySet::minDistToEnableBoolCheck),
               kNotNegative)
        .field("_hitFront", of<C>(&SideRaySet::_hitFront))
        .field("_hitLeft", of<C>(&SideRaySet::_hitLeft))
        .field("_hitRight", of<C>(&SideRaySet::_hitRight))
        .field("_hitBack", of<C>(&SideRaySet::_hitBack))
        .field("_rayHitDistFront", of<C>(&SideRaySet::_rayHitDistFront), kNotNegative)
        .field("_rayHitDistBack", of<C>(&SideRaySet::_rayHitDistBack), kNotNegative)
        .field("_rayHitDistRight", of<C>(&SideRaySet::_rayHitDistRight), kNotNegative)
        .field("_rayHitDistLeft", of<C>(&SideRaySet::_rayHitDistLeft), kNotNegative)
        .field("_runDisableFront", of<C>(&SideRaySet::_runDisableFront))
        .field("_runDisableBack", of<C>(&SideRaySet::_runDisableBack))
        .field("_runDisableRight", of<C>(&SideRaySet::_runDisableRight))
        .field("_runDisableLeft", of<C>(&SideRaySet::_runDisableLeft));
}
