/*
 * Turns angles and directions into rotations and back, and steps, blends, measures and wraps
 * values. Angles are in degrees at the interface and in radians inside, and nothing is stored
 * between calls. quatFromEuler and eulerFromQuat depend on one order of turns, so a change to
 * either must be matched in the other.
 */
#include "platform/core/MathUtil.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

glm::quat quatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries, in double so
    // that pitches close to +-90 degrees keep their precision.
    glm::dquat q = glm::normalize(glm::dquat(qIn));
    glm::dmat3 m = glm::mat3_cast(q); // m[col][row]
    double sinX = -m[2][1];
    // The third column is the turned forward axis, (sin y cos x, -sin x, cos y cos x), so its
    // horizontal length gives cos x without a sign. Pitch therefore lands in -90..90: 100 comes
    // back as 80, with yaw and roll turned by 180.
    double cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    double x = std::atan2(sinX, cosX);
    double y, z;
    if (cosX > 1e-9) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    glm::dvec3 d = glm::degrees(glm::dvec3(x, y, z));
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        double a = std::fmod(d[i], 360.0);
        if (a < 0.0) {
            a += 360.0;
        }
        out[i] = static_cast<float>(a);
        // A tiny negative angle such as -1e-9 becomes just under 360 as a double, then rounds to
        // 360 as a float.
        if (out[i] >= 360.f) {
            out[i] = 0.f;
        }
    }
    return out;
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    float len = glm::length(direction);
    if (len < 1e-6f) {
        return glm::quat(1.f, 0.f, 0.f, 0.f);
    }
    glm::vec3 f = direction / len;
    glm::vec3 u = up;
    // Straight up, the usual case, is its own normal.
    const bool plainUp = u.x == 0.f && u.y == 1.f && u.z == 0.f;
    // The cross product of near-parallel vectors has no usable direction, so another axis stands
    // in: y, or z when the direction is itself close to vertical.
    if (std::abs(glm::dot(f, plainUp ? u : glm::normalize(u))) > 0.9999f) {
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    }
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist < 1e-9f) {
        return target;
    }
    return current + d / dist * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

float angleBetween(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) {
        return 0.f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

float repeat(float t, float length) {
    // floor wraps negative input upwards: t = -1 with length 3 gives 2. length must be positive.
    return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}

float pingPong(float t, float length) {
    // With length 3, t = 5 stays 5 within the period of 6 and folds back to 1.
    t = repeat(t, length * 2.f);
    return length - std::abs(t - length);
}

} // namespace platform
