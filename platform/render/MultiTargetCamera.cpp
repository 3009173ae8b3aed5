#include "platform/render/MultiTargetCamera.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

COIL_REGISTER_COMPONENT(MultiTargetCamera)

void MultiTargetCamera::Reflect(TypeBuilder<MultiTargetCamera>& t) {
    t.field("targets", &MultiTargetCamera::targets)
        .field("pitch", &MultiTargetCamera::pitch)
        .field("yaw", &MultiTargetCamera::yaw)
        .field("marginLeft", &MultiTargetCamera::marginLeft)
        .field("marginRight", &MultiTargetCamera::marginRight)
        .field("marginTop", &MultiTargetCamera::marginTop)
        .field("marginBottom", &MultiTargetCamera::marginBottom)
        .field("topInset", &MultiTargetCamera::topInset, FieldRange::between(0, 0.9))
        .field("smoothTime", &MultiTargetCamera::smoothTime)
        .field("minDistance", &MultiTargetCamera::minDistance)
        .field("maxDistance", &MultiTargetCamera::maxDistance)
        .method("Snap", &MultiTargetCamera::Snap);
}

void MultiTargetCamera::SetTargets(const std::vector<GameObject*>& list) {
    targets.clear();
    for (GameObject* o : list) {
        targets.emplace_back(o);
    }
}

void MultiTargetCamera::SetMargins(float left, float right, float top, float bottom) {
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

bool MultiTargetCamera::goal(glm::vec3& position, glm::quat& rotation) const {
    rotation = quatFromEuler({pitch, yaw, 0.f});
    glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    glm::vec3 forward = rotation * glm::vec3(0, 0, 1);

    const Camera* camera = gameObject().GetComponent<Camera>();
    float fov = camera ? camera->fieldOfView : 60.f;
    float tanY = std::tan(glm::radians(std::clamp(fov, 1.f, 179.f)) * 0.5f);
    float tanX = tanY * Screen::aspect();
    // The top edge of the part of the picture the targets may use: the full half-height is tanY
    // at unit depth, and the inset takes its share of the whole height (2 tanY) off the top.
    float tanTop = tanY * (1.f - 2.f * std::clamp(topInset, 0.f, 0.9f));

    // In the camera's frame a target at (x, y, z) is in view with its margins when the camera
    // at (cx, cy, cz) satisfies, for each side, one linear bound; the tightest bounds meet at
    // the closest camera that still sees everything.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float leftBound = kInf, rightBound = -kInf, bottomBound = kInf, topBound = -kInf;
    float zMin = kInf, zMax = -kInf;
    bool any = false;
    for (const Ref<GameObject>& ref : targets) {
        GameObject* target = ref.get();
        if (!target || !target->activeInHierarchy()) {
            continue;
        }
        any = true;
        glm::vec3 p = target->position();
        float x = glm::dot(p, right), y = glm::dot(p, up), z = glm::dot(p, forward);
        leftBound = std::min(leftBound, x - marginLeft + tanX * z);
        rightBound = std::max(rightBound, x + marginRight - tanX * z);
        bottomBound = std::min(bottomBound, y - marginBottom + tanY * z);
        topBound = std::max(topBound, y + marginTop - tanTop * z);
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
    }
    if (!any) {
        return false;
    }
    float czH = (leftBound - rightBound) / (2.f * tanX);
    float czV = (bottomBound - topBound) / (tanY + tanTop);
    float cz = std::min(czH, czV);
    float cx = (leftBound + rightBound) * 0.5f;
    float centreZ = (zMin + zMax) * 0.5f;
    float lo = std::max(0.f, minDistance);
    float hi = std::max(lo, maxDistance);
    cz = centreZ - std::clamp(centreZ - cz, lo, hi);
    // Halfway between the lowest and the highest camera height that keep the targets between
    // the top and the bottom bound at this distance (the two meet at the closest distance).
    float cy = (bottomBound - tanY * cz + topBound + tanTop * cz) * 0.5f;
    position = right * cx + up * cy + forward * cz;
    return true;
}

void MultiTargetCamera::Snap() {
    glm::vec3 position;
    glm::quat rotation;
    if (goal(position, rotation)) {
        gameObject().setPositionAndRotation(position, rotation);
        velocity_ = glm::vec3(0.f);
    }
}

void MultiTargetCamera::LateUpdate() {
    glm::vec3 target;
    glm::quat rotation;
    if (!goal(target, rotation)) {
        return;
    }
    float dt = Time::deltaTime();
    if (dt <= 0.f) {
        return;
    }
    if (smoothTime <= 1e-4f) {
        Snap();
        return;
    }
    // A critically damped spring: no overshoot, and the same path whatever the frame rate.
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 current = gameObject().position();
    glm::vec3 change = current - target;
    glm::vec3 temp = (velocity_ + omega * change) * dt;
    velocity_ = (velocity_ - omega * temp) * decay;
    glm::vec3 next = target + (change + temp) * decay;
    glm::quat turned = glm::slerp(gameObject().rotation(), rotation, 1.f - decay);
    gameObject().setPositionAndRotation(next, turned);
}

} // namespace platform
