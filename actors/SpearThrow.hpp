#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class Rigidbody;
} // namespace platform

// A spear thrown by a crowd member: launched on its first physics step at where the snake head
// is at that moment, landing there half a second later; it flashes the snake when it meets the
// head and ends on the head or the ground, leaving its explosion.
class SpearThrow : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SpearThrow>& t);

    platform::Ref<platform::Rigidbody> _rb;
    platform::Ref<platform::GameObject> _target;
    bool _isThrow = false;
    platform::ObjectTemplate explosionPrefab;

    static glm::vec3 CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                       float time);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::GameObject& other) override;
};
