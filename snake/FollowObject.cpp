/*
 * Moves one snake segment after the object ahead of it and turns a hazard's touch into lost length
 * for the whole snake. Each frame the shrink pull comes first, then the collapse, then the follow
 * step, each starting from where the one before left the segment. The pull and the grounded follow
 * carry the same velocity between frames. The shield against further hits is a flag on the head,
 * shared by the segments and lifted by a delayed call.
 */
#include "snake/FollowObject.hpp"

#include "actors/DiamondScript.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "snake/ShrinkCheck.hpp"
#include "snake/SnakeMovement.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

COIL_REGISTER_COMPONENT(FollowObject)

void FollowObject::Reflect(platform::TypeBuilder<FollowObject>& t) {
    // The method is registered under the string that OnTriggerEnter hands to Invoke, so the two
    // must change together.
    t.field("target", &FollowObject::target)
        .field("_smoothTime", &FollowObject::_smoothTime, platform::FieldRange::atLeast(0))
        .field("_velocity", &FollowObject::_velocity)
        .field("isClimbing", &FollowObject::isClimbing)
        .field("isHitByBlock", &FollowObject::isHitByBlock)
        .method("EnablingResistance", &FollowObject::EnablingResistance);
}

namespace {

// The resulting speed cap depends on frame rate: 2 units per second at 60 frames per second, 4 at
// 30.
constexpr float kShrinkSpeedPerFrame = 120.f; // times the frame time
constexpr float kCollapseSpeedFactor = 5.f;
constexpr float kClimbSpeedBonus = 2.f;
constexpr float kGroundSpeedBonus = 100.f;
constexpr float kAirSpeed = 10.f;
constexpr float kShrinkSeconds = 1.f;
constexpr float kResistSeconds = 1.f;

// Null when there is no first child or it carries no mark, so test the result before use.
ShrinkCheck* shrinkMark(const platform::GameObject& segment) {
    platform::GameObject* first = segment.child(0);
    return first ? first->GetComponent<ShrinkCheck>() : nullptr;
}

} // namespace

glm::vec3 FollowObject::SmoothDamp(const glm::vec3& current, const glm::vec3& goal,
                                   glm::vec3& velocity, float smoothTime, float maxSpeed,
                                   float dt) {
    // The floor keeps the division below finite, since a smoothing time of zero is accepted.
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.f / t;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: smoothing time 0.05 and a frame of 0.02 s give x =
    // 0.8 and k = 0.449.
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);

    glm::vec3 change = current - goal;
    const float maxChange = maxSpeed * t;
    const float len2 = glm::dot(change, change);
    // Shortening the gap is what enforces the speed cap. The strict comparison also keeps a zero
    // gap out of the division.
    if (len2 > maxChange * maxChange) {
        change = change / std::sqrt(len2) * maxChange;
    }
    const glm::vec3 reachable = current - change;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 out = reachable + (change + temp) * k;
    // Never overshoot the goal.
    if (glm::dot(goal - current, out - goal) > 0.f) {
        // Dropping the velocity as well stops the next call from carrying the segment past the
        // goal.
        out = goal;
        velocity = glm::vec3(0.f);
    }
    return out;
}

void FollowObject::Update() {
    // The snake coiled round the giant figure holds still.
    if (const DiamondScript* end = DiamondScript::instance.get(); end && end->isStoppedByFigure) {
        return;
    }
    platform::GameObject* ahead = target.get();
    if (!ahead) {
        return;
    }
    platform::GameObject& self = gameObject();
    const float dt = platform::Time::deltaTime();
    GameManager* gm = GameManager::Instance.get();
    SnakeMovement* head = SnakeMovement::instance.get();
    const float bodySpeed = gm ? gm->snakeBodyFollowSpeed : 0.f;
    // Without a manager the joint distance is 0, so the rest test below never holds.
    const float jointDistance = gm ? gm->minDistBtwSnakeBodyJoints : 0.f;

    const glm::vec3 p = self.position();
    const glm::vec3 q = ahead->position();
    // Where the segment stands now. Turning it (LookAt) leaves its world position as it was to
    // the last bit, so only a move asks the transform again.
    glm::vec3 here = p;

    if (ShrinkCheck* shrink = mark(); shrink && shrink->isShrink) {
        self.LookAt(q);
        const glm::vec3 pull = head ? head->shrinkPos : here;
        self.setPosition(
            SmoothDamp(here, pull, _velocity, _smoothTime, kShrinkSpeedPerFrame * dt, dt));
        here = self.position();
        StartCoroutine(DisableShrink(kShrinkSeconds));
    }

    // The collapse ignores the joint distance, so the segment can close right up to the one ahead.
    if (isHitByBlock) {
        self.LookAt(q);
        self.setPosition(platform::moveTowards(here, q, bodySpeed * kCollapseSpeedFactor * dt));
        here = self.position();
    }

    // Rest until the segment has fallen a whole joint behind.
    if (glm::distance(p, q) < jointDistance) {
        // Measured from the frame's starting place, so a pull or collapse made above doesn't
        // affect this test.
        return;
    }

    if (head && head->isGrounded) {
        self.LookAt(q);
        // At the default smoothing time of 0.05 the ground bonus adds 5 units to the gap
        // SmoothDamp works with, the climbing bonus only 0.1.
        const float cap = bodySpeed + (isClimbing ? kClimbSpeedBonus : kGroundSpeedBonus);
        self.setPosition(SmoothDamp(here, q, _velocity, _smoothTime, cap, dt));
    } else {
        // Also taken when there is no head; the step is linear and leaves the facing and the
        // carried velocity alone.
        self.setPosition(platform::moveTowards(here, q, kAirSpeed * dt));
    }
}

ShrinkCheck* FollowObject::mark() {
    const std::uint64_t version = platform::Engine::current().structureVersion();
    if (version != markVersion_) {
        mark_ = shrinkMark(gameObject());
        markVersion_ = version;
    }
    return mark_;
}

platform::Routine FollowObject::DisableShrink(float seconds) {
    co_await platform::wait_seconds(seconds);
    // Looked up afresh, because the child or its mark may have gone during the wait.
    if (ShrinkCheck* mark = shrinkMark(gameObject())) {
        mark->isShrink = false;
    }
}

// Ends the shield, despite its name: hazards can cost length again from here on.
void FollowObject::EnablingResistance() {
    if (SnakeMovement* head = SnakeMovement::instance.get()) {
        head->isResisting = false;
    }
}

void FollowObject::OnTriggerEnter(platform::GameObject& other) {
    if (other.CompareTag(GameTags::upper)) {
        isClimbing = false;
        return;
    }
    if (!other.CompareTag(GameTags::Enemy)) {
        return;
    }
    SnakeMovement* head = SnakeMovement::instance.get();
    if (!head || head->isResisting) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->SizeDecreaseByTargets();
        if (platform::ParticleSystem* splash = gm->hitEffect.get()) {
            splash->gameObject().setPosition(gameObject().position());
            splash->Play();
        }
    }
    // One shield for the whole body: no other segment loses length for the next second.
    head->isResisting = true;
    Invoke("EnablingResistance", kResistSeconds);
}
