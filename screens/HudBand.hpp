#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class MultiTargetCamera;
} // namespace platform

// The band at the top of the screen that the HUD's counters cover, measured every frame from
// `band`'s rectangle (which scales with the window like the rest of the HUD). The level's picture
// is kept clear of it: the main camera's rig frames its targets below the band, as a share of the
// picture's height, and the target markers stay below it (TargetMarkers).
class HudBand : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<HudBand>& t);
    static inline platform::Ref<HudBand> instance;

    platform::Ref<platform::GameObject> band;

    // The band's height in window pixels, from the top edge of the screen down.
    float pixels() const { return _pixels; }
    // The same as a share of the screen's height (0 to 1).
    float share() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Measure();

    platform::Ref<platform::MultiTargetCamera> _rig;
    float _pixels = 0.f;
};
