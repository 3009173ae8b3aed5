#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

// Euler angles in degrees, applied as the game expects: roll about z, then pitch about x, then
// yaw about y (so a yaw of 90 turns forward, +z, into right, +x).
glm::quat quatFromEuler(const glm::vec3& degrees);
// The inverse of quatFromEuler, each angle in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& q);
// The rotation whose forward (+z) points along `direction`, with `up` as close to up as it can.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});
// Moves `current` towards `target` by at most `maxDelta`.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
// Interpolates and clamps t to 0..1.
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// The angle between two directions in degrees (0..180).
float angleBetween(const glm::vec3& from, const glm::vec3& to);
float repeat(float t, float length);
float pingPong(float t, float length);

} // namespace platform
