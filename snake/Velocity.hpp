#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Rigidbody;
}

// Stops its object dead when it runs into something on either of the layers that stop it
// (GameLayers::VelocityStop, VelocityStop2).
class Velocity : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Velocity>& t);

    platform::Ref<platform::Rigidbody> rb;

    void Start() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
};
