#pragma once

#include "actors/CrushTarget.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class AnimationClip;
class Animator;
class NavMeshAgent;
class SpriteRenderer;
} // namespace platform

// A person, giant or boss of the level: rests, flees from the snake head (a giant walks at it),
// is pinned when the body blocks two opposite sides and dies when the body closes all four;
// giants attack in melee and spear throwers throw.
class CrushScript : public CrushTarget {
public:
    static void Reflect(platform::TypeBuilder<CrushScript>& t);

    bool isThrowSpear = false;
    platform::ObjectTemplate spearPrefab;
    bool isBoss = false;
    platform::Ref<platform::GameObject> _snakeTarget;
    platform::AnimationClip* attackClip = nullptr;
    float enemyDistToRun = 1.75f;
    platform::Ref<platform::NavMeshAgent> _agent;
    platform::Ref<platform::Animator> _anim;
    bool _isRun = false;
    bool isAddedtoList = false;
    float counter = 2.f;
    float _refCounter = 0.f;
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
    // `own` and `headAt`: where the member and the snake head stand.
    void MovementStep(float d, const glm::vec3& own, const glm::vec3& headAt);
    void TrapDecision();
    void SpearCountdown(float d);
    void MeleeCountdown(float d);
    void FaceSnakeHead();
    void StartDying();
};
