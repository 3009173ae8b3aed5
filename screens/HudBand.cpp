/*
 * Measures how much of the screen's top the HUD covers and passes it to the main camera's rig as
 * topInset. Start looks up the rig once and Update repeats the measurement, so a changed window
 * size is picked up.
 */
#include "screens/HudBand.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/UiRect.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(HudBand)

void HudBand::Reflect(platform::TypeBuilder<HudBand>& t) {
    t.field("band", &HudBand::band);
}

void HudBand::Awake() {
    instance = this;
}

void HudBand::Start() {
    if (const platform::Camera* camera = platform::Camera::main()) {
        _rig = camera->gameObject().GetComponent<platform::MultiTargetCamera>();
    }
    Measure();
}

// Before the late steps, so the rig frames this frame's picture with this frame's band.
void HudBand::Update() {
    Measure();
}

float HudBand::share() const {
    return _pixels / static_cast<float>(std::max(1, platform::Screen::height()));
}

// Screen y grows upwards: with height 1000 and the band's bottom edge at 850, _pixels is 150 and
// topInset 0.15. _pixels must be set before share() reads it.
void HudBand::Measure() {
    const platform::GameObject* b = band.get();
    if (!b) {
        return;
    }
    const float height = static_cast<float>(platform::Screen::height());
    const platform::ScreenRect rect = platform::UiRect::screenRectOf(*b);
    _pixels = std::clamp(height - rect.min.y, 0.f, height);
    if (platform::MultiTargetCamera* rig = _rig.get()) {
        rig->topInset = std::min(share(), 0.9f);
    }
}
