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
    glm::quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.f);
        if (d[i] < 0.f) {
            d[i] += 360.f;
        }
        if (d[i] >= 360.f) {
            d[i] -= 360.f;
        }
    }
    return d;
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    float len = glm::length(direction);
    if (len < 1e-6f) {
        return glm::quat(1.f, 0.f, 0.f, 0.f);
    }
    glm::vec3 f = direction / len;
    glm::vec3 u = up;
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) {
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
    float c = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

float repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}

float pingPong(float t, float length) {
    t = repeat(t, length * 2.f);
    return length - std::abs(t - length);
}

} // namespace platform
