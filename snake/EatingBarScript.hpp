#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Keeps the mouth's loader bar on screen where the main camera sees this object.
class EatingBarScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<EatingBarScript>& /*t*/) {}
    void Update() override;
};
