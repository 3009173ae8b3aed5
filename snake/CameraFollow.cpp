/*
 * Moves the camera a fraction of the way each frame toward a point at a fixed offset from the
 * snake head. Start settles the target and measures the offset once, so where the camera stands at
 * that moment decides the view; LateUpdate then steps along the arc that Slerp computes.
 */
#include "snake/CameraFollow.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

COIL_REGISTER_COMPONENT(CameraFollow)

void CameraFollow::Reflect(platform::TypeBuilder<CameraFollow>& t) {
    t.field("speed", &CameraFollow::speed, platform::FieldRange::atLeast(0))
        .field("target", &CameraFollow::target)
        .field("cameraOffset", &CameraFollow::cameraOffset);
}

glm::vec3 CameraFollow::Slerp(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float a = glm::length(from);
    const float b = glm::length(to);
    // A vector of almost no length has no direction to turn and cannot be divided by its length,
    // so the step is a straight blend.
    if (a < 1e-6f || b < 1e-6f) {
        return from + (to - from) * t;
    }
    const glm::vec3 da = from / a;
    const glm::vec3 db = to / b;
    const float cosAngle = std::clamp(glm::dot(da, db), -1.f, 1.f);
    // The part of db square to da; the two together span the plane of the turn.
    glm::vec3 side = db - da * cosAngle;
    const float sideLen = glm::length(side);
    if (sideLen < 1e-6f) {
        if (cosAngle > 0.f) {
            // Same direction: only the length changes, along the line itself.
            return da * (a + (b - a) * t);
        }
        // Opposite directions: any turn axis will do; take one across the vertical.
        side = glm::cross(da, std::abs(da.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        side = glm::normalize(side);
    } else {
        side /= sideLen;
    }
    const float angle = std::acos(cosAngle) * t;
    const glm::vec3 dir = da * std::cos(angle) + side * std::sin(angle);
    // Lengths 10 and 20 with t at 0.25 give 12.5, a quarter of the angle round.
    return dir * (a + (b - a) * t);
}

void CameraFollow::Start() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->snakeHead) {
        target = gm->snakeHead;
    }
    if (platform::GameObject* head = target.get()) {
        cameraOffset = gameObject().position() - head->position();
    }
}

void CameraFollow::LateUpdate() {
    platform::GameObject* head = target.get();
    if (!head) {
        return;
    }
    const glm::vec3 goal = head->position() + cameraOffset;
    // At speed 5 a 0.02 s frame covers a tenth of the way, while a frame longer than 0.2 s lands
    // on the goal.
    const float t = speed * platform::Time::deltaTime();
    gameObject().setPosition(t >= 1.f ? goal : Slerp(gameObject().position(), goal, t));
}
