#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class Rigidbody;
} // namespace platform

// The boss's hammer: launched at the boss's ground marker as soon as there is one, landing on it
// half a second later. It knocks body segments off the snake it hits, and every landing (on the
// snake, the marker or the ground) removes the marker and leaves its explosion.
class GiantSpear : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<GiantSpear>& t);

    platform::Ref<platform::Rigidbody> _rb;
    bool _isThrow = false;
    platform::ObjectTemplate explosionPrefab;

    static glm::vec3 CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                       float time);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::GameObject& other) override;

private:
    void HitSnake(platform::GameObject& other);
    void Explode(const glm::vec3& at);
};
