#include "actors/CrushScript.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/SpriteRenderer.hpp"

COIL_REGISTER_COMPONENT(CrushScript)

void CrushScript::Reflect(platform::TypeBuilder<CrushScript>& t) {
    t.field("isThrowSpear", &CrushScript::isThrowSpear)
        .field("spearPrefab", &CrushScript::spearPrefab)
        .field("isGiant", &CrushScript::isGiant)
        .field("isBoss", &CrushScript::isBoss)
        .field("rayOrigin", &CrushScript::rayOrigin)
        .field("rayDist", &CrushScript::rayDist)
        .field("_snakeTarget", &CrushScript::_snakeTarget)
        .field("snakebodyLayer", &CrushScript::snakebodyLayer)
        .field("_hitFront", &CrushScript::_hitFront)
        .field("_hitLeft", &CrushScript::_hitLeft)
        .field("_hitRight", &CrushScript::_hitRight)
        .field("_hitBack", &CrushScript::_hitBack)
        .field("attackClip", &CrushScript::attackClip)
        .field("enemyDistToRun", &CrushScript::enemyDistToRun)
        .field("_agent", &CrushScript::_agent)
        .field("_anim", &CrushScript::_anim)
        .field("deathPrefab", &CrushScript::deathPrefab)
        .field("deathSpawnerObj", &CrushScript::deathSpawnerObj)
        .field("_isRun", &CrushScript::_isRun)
        .field("_rayHitDistFront", &CrushScript::_rayHitDistFront)
        .field("_rayHitDistBack", &CrushScript::_rayHitDistBack)
        .field("_rayHitDistRight", &CrushScript::_rayHitDistRight)
        .field("_rayHitDistLeft", &CrushScript::_rayHitDistLeft)
        .field("_runDisableFront", &CrushScript::_runDisableFront)
        .field("_runDisableBack", &CrushScript::_runDisableBack)
        .field("_runDisableRight", &CrushScript::_runDisableRight)
        .field("_runDisableLeft", &CrushScript::_runDisableLeft)
        .field("isAddedtoList", &CrushScript::isAddedtoList)
        .field("minDistToEnableBoolCheck", &CrushScript::minDistToEnableBoolCheck)
        .field("counter", &CrushScript::counter)
        .field("_refCounter", &CrushScript::_refCounter)
        .field("headPos", &CrushScript::headPos)
        .field("headMat", &CrushScript::headMat)
        .field("isHit", &CrushScript::isHit)
        .field("headScaleSize", &CrushScript::headScaleSize)
        .field("smilies", &CrushScript::smilies)
        .method("SpawnSmilie", &CrushScript::SpawnSmilie)
        .method("TunrOffSmilie", &CrushScript::TunrOffSmilie)
        .method("ThrowBehaviour", &CrushScript::ThrowBehaviour)
        .method("GiantAnimationEvent", &CrushScript::GiantAnimationEvent)
        .method("ThrowHammer", &CrushScript::ThrowHammer)
        .method("FinishMethod", &CrushScript::FinishMethod);
}

void CrushScript::SpawnSmilie() {}
void CrushScript::TunrOffSmilie() {}
void CrushScript::ThrowBehaviour() {}
void CrushScript::GiantAnimationEvent() {}
void CrushScript::FinishMethod() {}
void CrushScript::Start() {}
void CrushScript::Update() {}
void CrushScript::MovementStep() {}
void CrushScript::SideRayScan() {}
void CrushScript::TrapDecision() {}
void CrushScript::SpearCountdown(float) {}
void CrushScript::MeleeCountdown(float) {}
