#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Knocks on the ground: plays its sound every time its object lands on the level's ground.
class SkullSound : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SkullSound>& t);

    void OnCollisionEnter(const platform::Collision& collision) override;
};
