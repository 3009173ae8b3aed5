#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// A segment of an enemy snake: follows the segment (or head) ahead of it with a critically
// damped spring, and rests once it has caught up.
class EnemySnakeFollow : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<EnemySnakeFollow>& t);

    platform::Ref<platform::GameObject> target;
    float _smoothTime = 0.125f;
    glm::vec3 _velocity{0.f};

    // Moves `current` towards `target` in about `smoothTime` without overshoot, at most
    // `maxSpeed` fast; `velocity` carries the spring's state from one call to the next.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                                glm::vec3& velocity, float smoothTime, float maxSpeed, float dt);

    void Update() override;
};
