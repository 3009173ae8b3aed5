#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// Placed in level scenes for compatibility with their layout; it has no fields and no behaviour.
class LevelLoader : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<LevelLoader>& /*t*/) {}
};
