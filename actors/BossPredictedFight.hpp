#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Animator;
} // namespace platform

// The boss's hammer attack: once the level's ordinary targets are gone, every `timerDelay`
// seconds it marks a spot on the ground where the snake head is or is about to be, turns to it,
// throws, and its throw animation releases the hammer that flies to the mark.
class BossPredictedFight : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<BossPredictedFight>& t);
    // The boss fighting now: set on creation and again on first frame, so a boss re-formed from
    // its minions takes over.
    static inline platform::Ref<BossPredictedFight> instance;

    platform::ObjectTemplate indicator;
    float timerDelay = 3.f;
    float _timerRef = 0.f;
    float _speed = 5.f;
    bool isStartAttacking = false;
    platform::Ref<platform::GameObject> refIndicator;
    platform::ObjectTemplate spearPrefab;
    platform::Ref<platform::GameObject> _target;
    platform::Ref<platform::Animator> _anim;
    platform::Ref<platform::GameObject> spawnPos;
    bool isThrow = false;

    // Removes the marker on the ground, if there is one.
    void DeleteReference();
    void ThrowBehaviour();
    // The throw animation's release: the hammer leaves the boss's hand.
    void ThrowHammer();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlaceMarker();
    void TurnTowards(const glm::vec3& point, float maxRadians);
};
