#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Reward food: pulses, and pays five diamonds when the head touches it.
class RewardFood : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<RewardFood>& /*t*/) {}
    void Start() override;
    void OnTriggerEnter(platform::GameObject& other) override;
};
