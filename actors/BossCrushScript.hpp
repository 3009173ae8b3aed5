#pragma once

#include "level/GameLayers.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

#include <vector>

namespace platform {
class Material;
} // namespace platform

// A stationary target that never moves or attacks: it dies only when the snake's body closes
// around it on all four sides, and then shows a pop-up at one of its points.
class BossCrushScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<BossCrushScript>& t);

    bool isGiant = false;
    platform::Ref<platform::GameObject> rayOrigin;
    float rayDist = 1.f;
    int snakebodyLayer = GameLayers::SnakeBodyMask;
    bool _hitFront = false;
    bool _hitLeft = false;
    bool _hitRight = false;
    bool _hitBack = false;
    platform::ObjectTemplate deathPrefab;
    platform::ObjectTemplate deathSpawnerObj;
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
    float minDistToEnableBoolCheck = 0.6f;
    platform::ObjectTemplate popUp;
    std::vector<platform::Ref<platform::GameObject>> popUpPos;
    platform::Ref<platform::GameObject> headPos;
    platform::Material* headMat = nullptr;
    bool isHit = false;

    void Start() override;
    void Update() override;

private:
    void FinishMethod();
};
