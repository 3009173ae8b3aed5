#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Removes its object a set time after it appears.
class AutoDestroy : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<AutoDestroy>& t);

    float timer = 2.f;

    void Start() override;
};
