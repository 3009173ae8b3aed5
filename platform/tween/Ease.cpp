/*
 * Turns a time fraction into eased progress and gives each curve its name. evaluateEase() handles
 * both ends itself and hands only fractions strictly between 0 and 1 to curve(), which picks the
 * formula; the bounce cases all go through outBounce(). Nothing here keeps state, so a result
 * depends on its arguments alone. A new curve needs its enumerator, a case in curve() and a row in
 * kNames.
 */
#include "platform/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// InOutBack halves its output, so it needs the larger constant to overshoot by about 0.1, as kBack
// gives InBack and OutBack.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, each shifted to its own low point. Since n is d squared,
// each one meets the next at 1: at t = 2/d the second gives n * (0.5/d)^2 + 0.75 = 0.25 + 0.75.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) {
        return n * t * t;
    }
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float curve(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InBack:
        return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1.f;
        return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        return t < 0.5f
                   ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                   : (std::pow(2.f * t - 2.f, 2.f) *
                          ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) +
                      2.f) /
                         2.f;
    case Ease::InBounce:
        return 1.f - outBounce(1.f - t);
    case Ease::OutBounce:
        return outBounce(t);
    // Two half-size bounces joined at 0.5: t = 0.25 gives (1 - outBounce(0.5)) / 2 = (1 -
    // 0.765625) / 2, about 0.117.
    case Ease::InOutBounce:
        return t < 0.5f ? (1.f - outBounce(1.f - 2.f * t)) / 2.f
                        : (1.f + outBounce(2.f * t - 1.f)) / 2.f;
    // At t = 0 this formula gives about -0.0005, not 0; evaluateEase() hides the gap.
    case Ease::InElastic:
        return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * kPi / 3.f));
    case Ease::OutElastic:
        return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
    case Ease::OutExpo:
        return 1.f - std::pow(2.f, -10.f * t);
    }
    // Reached only by a value that matches no case, which then moves linearly.
    return t;
}

struct EaseNameEntry {
    Ease ease;
    const char* name;
};

constexpr EaseNameEntry kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},     {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},   {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
    {Ease::OutExpo, "OutExpo"},
};

} // namespace

float evaluateEase(Ease ease, float t) {
    // The ends are pinned rather than computed: several curves miss them by a rounding error
    // (OutExpo never reaches 1 at all), and a tween must stop exactly on its target.
    if (!(t > 0.f)) {
        // The negated test sends NaN here too, so it never reaches a curve.
        return 0.f;
    }
    if (t >= 1.f) {
        return 1.f;
    }
    return curve(ease, t);
}

const char* easeName(Ease ease) {
    for (const auto& e : kNames) {
        if (e.ease == ease) {
            return e.name;
        }
    }
    // A curve without a row in kNames is reported as Linear.
    return "Linear";
}

} // namespace platform
