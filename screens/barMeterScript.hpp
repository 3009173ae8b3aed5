#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Image;
} // namespace platform

// The tap meter of the giant-crush finish: every tap keeps the bar rising for 0.2 s at 40 a
// second, and without taps it drains at 120 a second. It tells the level whether the bar is
// rising (`canAddPower` false while it rises) and how full it shows (`sliderPower`, 0 to 1).
// The stored fill has no upper limit, so a long streak of taps keeps the bar full for a while
// after the tapping stops.
class barMeterScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<barMeterScript>& t);

    platform::Ref<platform::Image> inside;
    float timer = 0.f;
    float totalfill = 100.f;
    float fillamount = 0.f;
    platform::Ref<platform::GameObject> hand;

    void Start() override;
    void Update() override;
};
