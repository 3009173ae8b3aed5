#include "actors/CageCrush.hpp"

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
    t.inherit<SideRaySet>()
        .field("isOpened", &CageCrush::isOpened)
        .field("anim", &CageCrush::anim)
        .field("isGift", &CageCrush::isGift)
        .method("GiftOpen", &CageCrush::GiftOpen)
        .method("DisableObject", &CageCrush::DisableObject);
}

// Caged on every kind of level, vacuum levels too: the mouth never takes a cage.
void CageCrush::Update() {
    ScanSides();
    if (Encircled()) {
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
