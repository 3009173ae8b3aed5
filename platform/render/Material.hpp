#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/Color.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// How a surface looks: named colour and number properties read by the window's shaders.
// "_Color" is the main colour (white unless set); "_EmissionColor" adds light of its own;
// "_Glossiness" (0..1) sharpens the highlight. A colour alpha below 1 draws see-through.
class Material : public Asset {
public:
    static constexpr const char* kKind = "material";
    static constexpr const char* kMainColor = "_Color";

    explicit Material(std::string name, Color color = Color::white());
    const char* kind() const override { return kKind; }

    void SetColor(std::string_view property, const Color& color);
    // White for a property that was never set.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.f) const;
    bool HasProperty(std::string_view property) const;

    Color color() const { return GetColor(kMainColor); }
    void setColor(const Color& color) { SetColor(kMainColor, color); }

    // An independent copy with every property ("<name> (Instance)" unless named).
    std::unique_ptr<Material> clone(std::string name = {}) const;

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

} // namespace platform
