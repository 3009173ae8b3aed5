#pragma once

#include <array>

namespace platform {

// The curves a tween can follow, by their usual names (Penner's formulas).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    OutExpo,
};

inline constexpr std::array kAllEases = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::OutExpo,
};

// Progress along the curve for a time fraction t in 0..1. It is exactly 0 at t <= 0 and exactly
// 1 at t >= 1, so a tween lands on its end value; back and elastic curves overshoot in between.
float evaluateEase(Ease ease, float t);

// The curve's name as written here ("OutQuad").
const char* easeName(Ease ease);

} // namespace platform
