#pragma once

#include "level/GameLayers.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace platform {
class Animator;
} // namespace platform

// A cage that breaks open when the snake's body closes around it on all four sides. An ordinary
// cage is one of the level's targets; a gift cage instead pays a bonus after an interstitial ad.
class CageCrush : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<CageCrush>& t);

    int snakebodyLayer = GameLayers::SnakeBodyMask;
    platform::RaycastHit _hit;
    float rayDist = 1.f;
    platform::Ref<platform::GameObject> rayOrigin;
    platform::Ray _rayFront;
    platform::Ray _rayBack;
    platform::Ray _rayRight;
    platform::Ray _rayLeft;
    float _rayHitDistFront = 0.f;
    float _rayHitDistBack = 0.f;
    float _rayHitDistRight = 0.f;
    float _rayHitDistLeft = 0.f;
    bool _hitFront = false;
    bool _hitLeft = false;
    bool _hitRight = false;
    bool _hitBack = false;
    bool _runDisableFront = false;
    bool _runDisableBack = false;
    bool _runDisableRight = false;
    bool _runDisableLeft = false;
    bool isOpened = false;
    platform::Ref<platform::Animator> anim;
    float minDistToEnableBoolCheck = 0.6f;
    bool isGift = false;

    void GiftOpen();
    void DisableObject();

    void Update() override;

private:
    void Open();
};
