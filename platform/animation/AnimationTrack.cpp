/*
 * Works out a track's value at a given time and puts it into the target's local position, rotation
 * or scale. The apply step evaluates the keys, compares the result with what the target holds and
 * writes only on a difference. Rotations take a detour through the caller's Turn, which keeps the
 * last conversion from angles.
 */
#include "platform/animation/AnimationTrack.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Compares bytes, not values, so 0 and -0 differ while a NaN matches an identical NaN.
template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

glm::vec3 AnimationTrack::evaluate(float time) const {
    if (keys.empty()) {
        return glm::vec3(0.f);
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The early returns leave only times between the first and last key, so both neighbours exist.
    // Keys at 1 and 3 with values 10 and 20 give f = 0.25 and 12.5 at time 1.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float f = span > 0.f ? (time - prev->time) / span : 1.f;
    return prev->value + (next->value - prev->value) * f;
}

void AnimationTrack::apply(GameObject& target, float time, Turn& last) const {
    if (keys.empty()) {
        return;
    }
    // A value the target already holds, to the bit, is not written again: every write marks
    // the target and everything under it as moved, for the systems that mirror transforms.
    const glm::vec3 v = evaluate(time);
    switch (property) {
    case AnimatedProperty::Position:
        if (!sameBits(v, target.localPosition())) {
            target.setLocalPosition(v);
        }
        break;
    case AnimatedProperty::Rotation: {
        if (!last.known || !sameBits(v, last.euler)) {
            last.euler = v;
            last.made = quatFromEuler(v);
            last.normalised = glm::normalize(last.made);
            last.known = true;
        }
        if (!sameBits(last.normalised, target.localRotation())) {
            target.setLocalRotation(last.made);
        }
        break;
    }
    case AnimatedProperty::Scale:
        if (!sameBits(v, target.localScale())) {
            target.setLocalScale(v);
        }
        break;
    }
}

} // namespace platform
