#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Hides its object six seconds after it appears (a hint that goes away by itself).
class DisableText : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<DisableText>& t);

    void DisableT();

    void Start() override;
};
