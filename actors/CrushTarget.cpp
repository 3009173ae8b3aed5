/*
 * Gives crushable targets their shared head material, death payment and death effects. The derived
 * class decides when a target dies and calls these helpers itself. PayOut needs a live
 * GameManager, while LeaveRemains accepts null and then only spawns the effects.
 */
#include "actors/CrushTarget.hpp"

#include "level/GameManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Renderer.hpp"

void CrushTarget::Reflect(platform::TypeBuilder<CrushTarget>& t) {
    t.inherit<SideRaySet>()
        .field("isGiant", &CrushTarget::isGiant)
        .field("deathPrefab", &CrushTarget::deathPrefab)
        .field("deathSpawnerObj", &CrushTarget::deathSpawnerObj)
        .field("headPos", &CrushTarget::headPos)
        .field("headMat", &CrushTarget::headMat)
        .field("isHit", &CrushTarget::isHit);
}

void CrushTarget::DressHead() {
    if (platform::GameObject* head = headPos.get(); head && headMat) {
        if (platform::GameObject* skin = head->child(0)) {
            if (auto* renderer = skin->GetComponent<platform::Renderer>()) {
                renderer->setMaterial(headMat);
            }
        }
    }
}

void CrushTarget::PayOut(GameManager& gm) const {
    gm.SizeIncrease();
    // CurrentLevelGold reads without an argument and sets with one, so 50 gold and an increment of
    // 5 store 55.
    gm.CurrentLevelGold(gm.CurrentLevelGold() +
                        (isGiant ? gm.scoreIncrementByGiants : gm.scoreIncrementByPeople));
}

void CrushTarget::LeaveRemains(GameManager* gm) const {
    const glm::vec3 at = gameObject().position();
    if (deathPrefab) {
        platform::Instantiate(deathPrefab, at + glm::vec3(0.f, 0.2f, 0.f));
    }
    if (deathSpawnerObj) {
        platform::Instantiate(deathSpawnerObj, at + glm::vec3(0.f, 0.3f, 0.f));
    }
    // Independent of the spawns above: a target with neither prefab still gives the size back.
    if (gm && gm->isSizeDecreaseByHit) {
        gm->SizeIncreaseByTargets();
    }
}
