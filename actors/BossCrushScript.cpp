#include "actors/BossCrushScript.hpp"

#include "actors/SideRay.hpp"
#include "level/GameManager.hpp"
#include "screens/AudioManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Renderer.hpp"

COIL_REGISTER_COMPONENT(BossCrushScript)

void BossCrushScript::Reflect(platform::TypeBuilder<BossCrushScript>& t) {
    t.field("isGiant", &BossCrushScript::isGiant)
        .field("rayOrigin", &BossCrushScript::rayOrigin)
        .field("rayDist", &BossCrushScript::rayDist)
        .field("snakebodyLayer", &BossCrushScript::snakebodyLayer)
        .field("_hitFront", &BossCrushScript::_hitFront)
        .field("_hitLeft", &BossCrushScript::_hitLeft)
        .field("_hitRight", &BossCrushScript::_hitRight)
        .field("_hitBack", &BossCrushScript::_hitBack)
        .field("deathPrefab", &BossCrushScript::deathPrefab)
        .field("deathSpawnerObj", &BossCrushScript::deathSpawnerObj)
        .field("_rayHitDistFront", &BossCrushScript::_rayHitDistFront)
        .field("_rayHitDistBack", &BossCrushScript::_rayHitDistBack)
        .field("_rayHitDistRight", &BossCrushScript::_rayHitDistRight)
        .field("_rayHitDistLeft", &BossCrushScript::_rayHitDistLeft)
        .field("_runDisableFront", &BossCrushScript::_runDisableFront)
        .field("_runDisableBack", &BossCrushScript::_runDisableBack)
        .field("_runDisableRight", &BossCrushScript::_runDisableRight)
        .field("_runDisableLeft", &BossCrushScript::_runDisableLeft)
        .field("minDistToEnableBoolCheck", &BossCrushScript::minDistToEnableBoolCheck)
        .field("popUp", &BossCrushScript::popUp)
        .field("popUpPos", &BossCrushScript::popUpPos)
        .field("headPos", &BossCrushScript::headPos)
        .field("headMat", &BossCrushScript::headMat)
        .field("isHit", &BossCrushScript::isHit);
}

void BossCrushScript::Start() {
    if (platform::GameObject* head = headPos.get(); head && headMat) {
        if (platform::GameObject* skin = head->child(0)) {
            if (auto* renderer = skin->GetComponent<platform::Renderer>()) {
                renderer->setMaterial(headMat);
            }
        }
    }
}

void BossCrushScript::Update() {
    const GameManager* gm = GameManager::Instance.get();
    if (gm && gm->isVaccumTypeEnabled) {
        return;
    }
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
        FinishMethod();
    }
}

void BossCrushScript::FinishMethod() {
    if (isHit) {
        return;
    }
    const platform::GameObject* at = nullptr;
    if (!popUpPos.empty()) {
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
        gm->SizeIncrease();
        gm->CurrentLevelGold(gm->CurrentLevelGold() +
                             (isGiant ? gm->scoreIncrementByGiants : gm->scoreIncrementByPeople));
    }
    const glm::vec3 own = gameObject().position();
    if (deathPrefab) {
        platform::Instantiate(deathPrefab, own + glm::vec3(0.f, 0.2f, 0.f));
    }
    if (deathSpawnerObj) {
        platform::Instantiate(deathSpawnerObj, own + glm::vec3(0.f, 0.3f, 0.f));
    }
    if (gm && gm->isSizeDecreaseByHit) {
        gm->SizeIncreaseByTargets();
    }
    platform::Destroy(gameObject());
    isHit = true;
}
