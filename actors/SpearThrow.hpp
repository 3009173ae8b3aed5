#pragma once

#include "actors/ThrownWeapon.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// A spear thrown by a crowd member: launched on its first physics step at where the snake head
// is at that moment, landing there half a second later; it flashes the snake when it meets the
// head and ends on the head or the ground, leaving its explosion.
class SpearThrow : public ThrownWeapon {
public:
    static void Reflect(platform::TypeBuilder<SpearThrow>& t);

    platform::Ref<platform::GameObject> _target;

    void Start() override;
    void OnTriggerEnter(platform::GameObject& other) override;

protected:
    const platform::GameObject* Aim() const override;
};
