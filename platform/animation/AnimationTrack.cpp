#include "platform/animation/AnimationTrack.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"

#include <algorithm>

namespace platform {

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
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float f = span > 0.f ? (time - prev->time) / span : 1.f;
    return prev->value + (next->value - prev->value) * f;
}

void AnimationTrack::apply(GameObject& target, float time) const {
    if (keys.empty()) {
        return;
    }
    const glm::vec3 v = evaluate(time);
    switch (property) {
    case AnimatedProperty::Position:
        target.setLocalPosition(v);
        break;
    case AnimatedProperty::Rotation:
        target.setLocalRotation(quatFromEuler(v));
        break;
    case AnimatedProperty::Scale:
        target.setLocalScale(v);
        break;
    }
}

} // namespace platform
