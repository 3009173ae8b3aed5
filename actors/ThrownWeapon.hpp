#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class Rigidbody;
} // namespace platform

// What the thrown weapons share (SpearThrow, GiantSpear): a body launched once at its aim
// point, landing there half a second later under gravity alone, its nose kept along its path
// in flight, and the explosion it leaves where it ends. Each reflects these fields with inherit.
class ThrownWeapon : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<ThrownWeapon>& t);

    platform::Ref<platform::Rigidbody> _rb;
    bool _isThrow = false;
    platform::ObjectTemplate explosionPrefab;

    static glm::vec3 CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                       float time);

    void Start() override;
    // In flight: turns the nose along the path. Not launched yet: launches at the aim point,
    // if there is one; without one it waits.
    void FixedUpdate() override;

protected:
    // Where the weapon is to land, asked on every physics step until it is launched.
    virtual const platform::GameObject* Aim() const = 0;
    void Explode(const glm::vec3& at);
};
