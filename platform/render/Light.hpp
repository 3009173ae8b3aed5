#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

// The scene's sun: light along the object's forward, with a sky and ground ambient. The first
// enabled light lights the picture; without one a default sun shines from above and behind.
class Light : public Component {
public:
    Color color{1.f, 0.96f, 0.90f, 1.f};
    float intensity = 0.75f;
    Color ambientSky{0.50f, 0.54f, 0.64f, 1.f};
    Color ambientGround{0.32f, 0.29f, 0.28f, 1.f};
    float shadowStrength = 0.5f; // 0 no shadows, 1 black

    static void Reflect(TypeBuilder<Light>& t);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
