/*
 * Works out a thrown weapon's flight as motion without drag: LaunchVelocity solves for the
 * starting velocity, Launch applies it to the body, and NoseAlongPath turns the object after the
 * velocity as it bends.
 */
#include "actors/BallisticArc.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kFlatEpsilon = 0.00001f;
} // namespace

// `time` must be above 0, since both the level and the vertical part are divided by it.
glm::vec3 BallisticArc::LaunchVelocity(const glm::vec3& target, const glm::vec3& origin,
                                       float time) {
    const glm::vec3 d = target - origin;
    const glm::vec3 h(d.x, 0.f, d.z);
    const float s = glm::length(h);
    const glm::vec3 u = s > kFlatEpsilon ? h / s : glm::vec3(0.f);
    glm::vec3 v = u * (s / time);
    // The second term makes up for the fall during the flight: with gravity 10, 2 seconds and a
    // target 4 higher, this gives 2 + 10 = 12 upwards.
    v.y = d.y / time + 0.5f * std::fabs(platform::Physics::gravity().y) * time;
    return v;
}

void BallisticArc::NoseAlongPath(platform::GameObject& object, const platform::Rigidbody& body,
                                 float share) {
    const glm::vec3 v = body.velocity();
    const float speed = glm::length(v);
    if (speed <= 0.f) {
        return;
    }
    const glm::vec3 from = object.forward();
    // glm::rotation needs unit vectors, hence the division by speed, which the early return keeps
    // from being 0.
    const glm::quat full = glm::rotation(from, v / speed);
    const glm::quat part =
        glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), full, std::clamp(share, 0.f, 1.f));
    const glm::vec3 nose = part * from;
    if (glm::dot(nose, nose) > 1e-12f) {
        object.setRotation(platform::lookRotation(nose));
    }
}

void BallisticArc::Launch(platform::GameObject& object, platform::Rigidbody& body,
                          const glm::vec3& velocity) {
    body.setVelocity(velocity);
    if (glm::dot(velocity, velocity) > 0.f) {
        object.setRotation(platform::lookRotation(velocity));
    }
}
