#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Pushes the loose bodies around it (those on the layer that explosions push) away, once, when
// it appears.
class Explosion : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Explosion>& t);

    float radius = 5.f;
    float power = 10.f;

    void Start() override;
};
