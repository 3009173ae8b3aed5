#pragma once

#include "level/GameLayers.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

// What the components share that the snake's body can close in on (crowd members, cages, the
// stationary target): the four side rays with what each side remembers between frames, and
// the fields content sets on every such component (each reflects them with inherit).
class SideRaySet : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SideRaySet>& t);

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
    // The rays of the last scan that came near the body (far from it no ray is worked out).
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

protected:
    // Casts the four rays from `rayOrigin` (or from the object itself without one) along the
    // object's forward and right axes and both ways, and updates every side (see SideRay).
    void ScanSides();
    // Whether the body has closed all four sides.
    bool Encircled() const { return _hitFront && _hitBack && _hitRight && _hitLeft; }
};
