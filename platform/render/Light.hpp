#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

// The scene's sun: light along the object's forward, with a sky and ground ambient. The first
// enabled light lights the picture; without one a default sun shines from above and behind.
class Light : public Component {
public:
    Color color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;
    Color ambientSky{0.62f, 0.70f, 0.82f, 1.f};
    Color ambientGround{0.42f, 0.38f, 0.36f, 1.f};
    float shadowStrength = 0.45f; // 0 no shadows, 1 black

    static void Reflect(TypeBuilder<Light>& t);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
