/*
 * A plain colour value, opaque white by default, with exact comparison, conversion to glm::vec4
 * and blending; nothing here clamps the components.
 */
#pragma once

#include <glm/vec4.hpp>

namespace platform {

// A linear RGBA colour with components in 0..1.
struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f)
        : r(red), g(green), b(blue), a(alpha) {}

    glm::vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Alpha blends like the other channels, and t is not clamped: from 0.2 to 0.6, t = 0.5 gives
    // 0.4 and t = 3 gives 1.4.
    static Color lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

} // namespace platform
