/*
 * Moves a segment towards the object ahead of it, using the tuning of the live EnemySnake. Update
 * turns to face the target, then takes one SmoothDamp step, whose spring state stays in _velocity
 * between frames. Without a head or a target the segment stays where it is.
 */
#include "actors/EnemySnakeFollow.hpp"

#include "actors/EnemySnake.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

COIL_REGISTER_COMPONENT(EnemySnakeFollow)

namespace {
constexpr float kExtraSpeed = 2.f;
} // namespace

void EnemySnakeFollow::Reflect(platform::TypeBuilder<EnemySnakeFollow>& t) {
    t.field("target", &EnemySnakeFollow::target)
        .required()
        .field("_smoothTime", &EnemySnakeFollow::_smoothTime)
        .field("_velocity", &EnemySnakeFollow::_velocity);
}

glm::vec3 EnemySnakeFollow::SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                                       glm::vec3& velocity, float smoothTime, float maxSpeed,
                                       float dt) {
    // A paused frame must leave here, as dt is a divisor below.
    if (dt <= 0.f) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x). With smoothTime 0.125 and dt 0.02, omega is 16, x is 0.32 and decay
    // about 0.726.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    // Caps the distance the spring feels, and so its speed: at 6 units a second and 0.125, a
    // longer gap pulls like 0.75.
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    if (len > maxChange && len > 0.f) {
        change *= maxChange / len;
    }
    const glm::vec3 goal = current - change;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = goal + (change + temp) * decay;
    // Never past the target.
    if (glm::dot(target - current, out - target) > 0.f) {
        out = target;
        // out now equals target, so this stores zero and the next call starts from rest.
        velocity = (out - target) / dt;
    }
    return out;
}

void EnemySnakeFollow::Update() {
    const EnemySnake* head = EnemySnake::instance.get();
    const platform::GameObject* ahead = target.get();
    if (!head || !ahead) {
        return;
    }
    platform::GameObject& self = gameObject();
    const glm::vec3 to = ahead->position();
    if (glm::distance(self.position(), to) < head->minDistanceBtwPoints) {
        return;
    }
    self.LookAt(to);
    self.setPosition(SmoothDamp(self.position(), to, _velocity, _smoothTime,
                                head->followSpeed + kExtraSpeed, platform::Time::deltaTime()));
}
