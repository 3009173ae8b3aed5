/*
 * Checks each frame whether the body has closed round it and, once it has, settles the death in
 * one go: target count, sound, combo, pop-up, payment, remains and removal.
 */
#include "actors/BossCrushScript.hpp"

#include "level/GameManager.hpp"
#include "screens/AudioManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(BossCrushScript)

void BossCrushScript::Reflect(platform::TypeBuilder<BossCrushScript>& t) {
    t.inherit<CrushTarget>()
        .field("popUp", &BossCrushScript::popUp)
        .field("popUpPos", &BossCrushScript::popUpPos);
}

void BossCrushScript::Start() {
    DressHead();
}

void BossCrushScript::Update() {
    const GameManager* gm = GameManager::Instance.get();
    if (gm && gm->isVaccumTypeEnabled) {
        return;
    }
    ScanSides();
    if (Encircled()) {
        FinishMethod();
    }
}

void BossCrushScript::FinishMethod() {
    // The side check can succeed again before the object is gone; isHit keeps the death from being
    // counted twice.
    if (isHit) {
        return;
    }
    const platform::GameObject* at = nullptr;
    if (!popUpPos.empty()) {
        // The upper end is exclusive, so the pick is a valid index; an empty list is ruled out
        // first.
        const int pick = platform::Random::Range(0, static_cast<int>(popUpPos.size()));
        at = popUpPos[static_cast<std::size_t>(pick)].get();
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->TargetCount(gm->TargetCount() - 1);
    }
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->TargetDeath();
    }
    if (gm) {
        ++gm->comboCalculator;
    }
    if (popUp && at) {
        platform::Instantiate(popUp, at->position());
    }
    if (gm) {
        PayOut(*gm);
    }
    LeaveRemains(gm);
    platform::Destroy(gameObject());
    isHit = true;
}
