#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// A trigger that freezes the snake's parts entering it: physics no longer moves them.
class RigidToKinem : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<RigidToKinem>& t);

    void OnTriggerEnter(platform::GameObject& other) override;
};
