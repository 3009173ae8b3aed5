#pragma once

#include "level/GameLayers.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"
#include "platform/physics/RaycastHit.hpp"

#include <glm/vec3.hpp>

namespace platform {
class AnimationClip;
class Animator;
class Material;
class NavMeshAgent;
class SpriteRenderer;
} // namespace platform

// A person, giant or boss of the level: rests, flees from the snake head (a giant walks at it),
// is pinned when the body blocks two opposite sides and dies when the body closes all four;
// giants attack in melee and spear throwers throw.
class CrushScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<CrushScript>& t);

    bool isThrowSpear = false;
    platform::ObjectTemplate spearPrefab;
    bool isGiant = false;
    bool isBoss = false;
    platform::Ref<platform::GameObject> rayOrigin;
    float rayDist = 1.f;
    platform::Ref<platform::GameObject> _snakeTarget;
    int snakebodyLayer = GameLayers::SnakeBodyMask;
    bool _hitFront = false;
    bool _hitLeft = false;
    bool _hitRight = false;
    bool _hitBack = false;
    platform::AnimationClip* attackClip = nullptr;
    float enemyDistToRun = 1.75f;
    platform::Ref<platform::NavMeshAgent> _agent;
    platform::Ref<platform::Animator> _anim;
    platform::ObjectTemplate deathPrefab;
    platform::ObjectTemplate deathSpawnerObj;
    bool _isRun = false;
    // The last side ray that met the body; its object pointer is only good for that frame.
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
    bool isAddedtoList = false;
    float minDistToEnableBoolCheck = 0.6f;
    float counter = 2.f;
    float _refCounter = 0.f;
    platform::Ref<platform::GameObject> headPos;
    platform::Material* headMat = nullptr;
    bool isHit = false;
    float headScaleSize = 0.2f;
    platform::Ref<platform::SpriteRenderer> smilies;

    void SpawnSmilie();
    void TunrOffSmilie();
    void ThrowBehaviour();
    void GiantAnimationEvent();
    void ThrowHammer() {}
    void FinishMethod();
    static bool HasGiantHitEvent(const platform::AnimationClip& clip);

    void Start() override;
    void Update() override;

private:
    void MovementStep(float d);
    void SideRayScan();
    void TrapDecision();
    void SpearCountdown(float d);
    void MeleeCountdown(float d);
    void FaceSnakeHead();
    void StartDying();
};
