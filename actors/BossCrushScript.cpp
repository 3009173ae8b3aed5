#include "actors/BossCrushScript.hpp"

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
    t.inherit<SideRaySet>()
        .field("isGiant", &BossCrushScript::isGiant)
        .field("deathPrefab", &BossCrushScript::deathPrefab)
        .field("deathSpawnerObj", &BossCrushScript::deathSpawnerObj)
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
    ScanSides();
    if (Encircled()) {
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
