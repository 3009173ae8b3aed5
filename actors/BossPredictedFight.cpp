/*
 * Runs a repeating attack cycle while GameManager has the boss enabled. Update counts timerDelay
 * down, PlaceMarker sets the marker and raises isStartAttacking, and from then on the boss turns a
 * little each frame until ThrowBehaviour fires and triggers the animation. ThrowHammer and
 * DeleteReference stand apart from Update: the first spawns the hammer, the second drops the
 * marker, which CrushScript asks for when the boss is trapped. isThrow and isStartAttacking hold
 * the phase between these calls.
 */
#include "actors/BossPredictedFight.hpp"

#include "level/GameManager.hpp"
#include "level/GameTags.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

COIL_REGISTER_COMPONENT(BossPredictedFight)

namespace {
constexpr const char* kThrow = "throw";
// A marker ahead of the head lies this far along the level's running direction (+z).
constexpr float kLead = 2.f;
constexpr float kTurnToThrow = 1.f;

// The boss turns about the vertical only: leaning at a marker below it would tilt the side rays
// by which the body encircles it off the body.
glm::vec3 flatTowards(const glm::vec3& from, const glm::vec3& to) {
    return {to.x - from.x, 0.f, to.z - from.z};
}
} // namespace

void BossPredictedFight::Reflect(platform::TypeBuilder<BossPredictedFight>& t) {
    t.field("indicator", &BossPredictedFight::indicator)
        .required()
        .field("timerDelay", &BossPredictedFight::timerDelay)
        .field("_timerRef", &BossPredictedFight::_timerRef)
        .field("_speed", &BossPredictedFight::_speed)
        .field("isStartAttacking", &BossPredictedFight::isStartAttacking)
        .field("refIndicator", &BossPredictedFight::refIndicator)
        .field("spearPrefab", &BossPredictedFight::spearPrefab)
        .required()
        .field("_target", &BossPredictedFight::_target)
        .field("_anim", &BossPredictedFight::_anim)
        .field("spawnPos", &BossPredictedFight::spawnPos)
        .required()
        .field("isThrow", &BossPredictedFight::isThrow)
        .method("DeleteReference", &BossPredictedFight::DeleteReference)
        .method("ThrowBehaviour", &BossPredictedFight::ThrowBehaviour)
        .method("ThrowHammer", &BossPredictedFight::ThrowHammer);
}

void BossPredictedFight::Awake() {
    instance = this;
}

void BossPredictedFight::Start() {
    instance = this;
    // timerDelay is used up by the countdown, so its set value is kept here for each reload.
    _timerRef = timerDelay;
    _target = platform::FindWithTag(GameTags::Head);
    _anim = GetComponent<platform::Animator>();
}

void BossPredictedFight::Update() {
    const GameManager* gm = GameManager::Instance.get();
    // The countdown stands still until the boss is enabled, so the first marker comes a full delay
    // after that.
    if (!gm || !gm->isBossEnabled) {
        return;
    }
    timerDelay -= platform::Time::deltaTime();
    if (timerDelay <= 0.f) {
        isThrow = false;
        timerDelay = _timerRef;
        PlaceMarker();
    }
    platform::GameObject* marker = refIndicator.get();
    if (isStartAttacking && marker) {
        TurnTowards(marker->position(), _speed * platform::Time::deltaTime());
        // Queued on every turning frame; the first call throws and sets isThrow, which makes the
        // others return. They run out about 2 seconds after the marker appeared, so timerDelay has
        // to stay above that, because a new marker clears isThrow.
        Invoke("ThrowBehaviour", kTurnToThrow);
    }
}

void BossPredictedFight::PlaceMarker() {
    const platform::GameObject* head = _target.get();
    if (!head) {
        return;
    }
    glm::vec3 at = head->position();
    if (platform::Random::Range(0, 2) == 0) {
        at += glm::vec3(0.f, 0.f, kLead);
    }
    // Without an indicator template the marker is null, and Update then neither turns nor
    // schedules a throw.
    refIndicator = indicator ? platform::Instantiate(indicator, at) : nullptr;
    isStartAttacking = true;
}

void BossPredictedFight::TurnTowards(const glm::vec3& point, float maxRadians) {
    platform::GameObject& self = gameObject();
    const glm::vec3 want = flatTowards(self.position(), point);
    if (glm::dot(want, want) < 1e-10f) {
        return;
    }
    glm::vec3 forward = self.forward();
    forward.y = 0.f;
    if (glm::dot(forward, forward) < 1e-10f) {
        forward = want;
    }
    const glm::vec3 from = glm::normalize(forward);
    const glm::vec3 to = glm::normalize(want);
    // Rounding can put the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.f, 1.f));
    glm::vec3 facing = to;
    // At the default 5 radians a second a half turn takes about 0.63 seconds, within the 1 second
    // before the throw.
    if (angle > maxRadians) {
        // About the vertical, the short way round.
        const float sign = (from.z * to.x - from.x * to.z) >= 0.f ? 1.f : -1.f;
        // Facing +z with the point towards +x, the sign is positive and the result is (sin a, 0,
        // cos a), which leans to +x.
        const float a = maxRadians * sign;
        facing = {from.x * std::cos(a) + from.z * std::sin(a), 0.f,
                  -from.x * std::sin(a) + from.z * std::cos(a)};
    }
    self.setRotation(platform::lookRotation(facing));
}

void BossPredictedFight::ThrowBehaviour() {
    if (isThrow) {
        return;
    }
    if (const platform::GameObject* marker = refIndicator.get()) {
        // 10 radians is more than the angle can ever be (at most pi), so this last turn is always
        // complete.
        TurnTowards(marker->position(), 10.f);
    }
    if (platform::Animator* anim = _anim.get()) {
        anim->SetTrigger(kThrow);
    }
    isThrow = true;
    isStartAttacking = false;
}

void BossPredictedFight::ThrowHammer() {
    const platform::GameObject* from = spawnPos.get();
    if (spearPrefab && from) {
        platform::Instantiate(spearPrefab, from->position());
    }
}

void BossPredictedFight::DeleteReference() {
    if (platform::GameObject* marker = refIndicator.get()) {
        platform::Destroy(*marker);
    }
    refIndicator = nullptr;
}
