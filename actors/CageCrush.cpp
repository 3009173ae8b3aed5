#include "actors/CageCrush.hpp"

#include "actors/SideRay.hpp"
#include "level/GameManager.hpp"
#include "screens/AudioManager.hpp"
#include "services/PluginEssentials.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

COIL_REGISTER_COMPONENT(CageCrush)

namespace {
constexpr const char* kCrushBounce = "crushBounce";
constexpr const char* kOpen = "open";
constexpr float kOpenDelay = 0.5f;

void explode() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Explode();
    }
}
} // namespace

void CageCrush::Reflect(platform::TypeBuilder<CageCrush>& t) {
    t.field("snakebodyLayer", &CageCrush::snakebodyLayer)
        .field("rayDist", &CageCrush::rayDist)
        .field("rayOrigin", &CageCrush::rayOrigin)
        .field("_rayHitDistFront", &CageCrush::_rayHitDistFront)
        .field("_rayHitDistBack", &CageCrush::_rayHitDistBack)
        .field("_rayHitDistRight", &CageCrush::_rayHitDistRight)
        .field("_rayHitDistLeft", &CageCrush::_rayHitDistLeft)
        .field("_hitFront", &CageCrush::_hitFront)
        .field("_hitLeft", &CageCrush::_hitLeft)
        .field("_hitRight", &CageCrush::_hitRight)
        .field("_hitBack", &CageCrush::_hitBack)
        .field("_runDisableFront", &CageCrush::_runDisableFront)
        .field("_runDisableBack", &CageCrush::_runDisableBack)
        .field("_runDisableRight", &CageCrush::_runDisableRight)
        .field("_runDisableLeft", &CageCrush::_runDisableLeft)
        .field("isOpened", &CageCrush::isOpened)
        .field("anim", &CageCrush::anim)
        .field("minDistToEnableBoolCheck", &CageCrush::minDistToEnableBoolCheck)
        .field("isGift", &CageCrush::isGift)
        .method("GiftOpen", &CageCrush::GiftOpen)
        .method("DisableObject", &CageCrush::DisableObject);
}

// Caged on every kind of level, vacuum levels too: the mouth never takes a cage.
void CageCrush::Update() {
    const platform::GameObject& self = gameObject();
    const glm::vec3 own = self.position();
    const platform::GameObject* origin = rayOrigin.get();
    const glm::vec3 from = origin ? origin->position() : own;
    const glm::vec3 forward = self.forward();
    const glm::vec3 right = self.right();
    _rayFront = {from, forward};
    _rayBack = {from, -forward};
    _rayRight = {from, right};
    _rayLeft = {from, -right};
    const float close = minDistToEnableBoolCheck;
    SideRay::Scan(_rayFront, rayDist, snakebodyLayer, own, close, _hit,
                  {_rayHitDistFront, _hitFront, _runDisableFront});
    SideRay::Scan(_rayBack, rayDist, snakebodyLayer, own, close, _hit,
                  {_rayHitDistBack, _hitBack, _runDisableBack});
    SideRay::Scan(_rayRight, rayDist, snakebodyLayer, own, close, _hit,
                  {_rayHitDistRight, _hitRight, _runDisableRight});
    SideRay::Scan(_rayLeft, rayDist, snakebodyLayer, own, close, _hit,
                  {_rayHitDistLeft, _hitLeft, _runDisableLeft});
    if (_hitFront && _hitBack && _hitRight && _hitLeft) {
        if (platform::Animator* a = anim.get()) {
            a->SetBool(kCrushBounce, true);
            a->SetTrigger(kOpen);
        }
        // Scheduled again every frame the body stays around it; only the first call opens it,
        // and that call does not look at the sides again.
        Invoke(isGift ? "GiftOpen" : "DisableObject", kOpenDelay);
    }
}

void CageCrush::Open() {
    if (auto* collider = GetComponent<platform::Collider>()) {
        collider->setEnabled(false);
    }
    isOpened = true;
}

void CageCrush::DisableObject() {
    if (isOpened) {
        return;
    }
    explode();
    explode();
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->TargetCount(gm->TargetCount() - 1);
    }
    if (platform::Animator* a = anim.get()) {
        a->SetBool(kCrushBounce, false);
    }
    if (auto* collider = GetComponent<platform::Collider>()) {
        collider->setEnabled(false);
    }
    // Out of the target holder: an opened cage is no longer a target left.
    gameObject().SetParent(nullptr, true);
    isOpened = true;
}

void CageCrush::GiftOpen() {
    if (isOpened) {
        return;
    }
    explode();
    Open();
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->isRewardIngameDiamond = true;
    }
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (hub && hub->interstitialWillShow()) {
        hub->ShowInterstitialAds();
        // The ad manager sets the time scale back when the ad closes.
        platform::Time::setTimeScale(0.f);
    }
}
