#include "platform/render/Material.hpp"

namespace platform {

Material::Material(std::string name, Color color) : Asset(std::move(name)) {
    colors_.emplace(kMainColor, color);
}

void Material::SetColor(std::string_view property, const Color& color) {
    auto it = colors_.find(property);
    if (it == colors_.end()) {
        colors_.emplace(std::string(property), color);
    } else {
        it->second = color;
    }
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) {
        floats_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.find(property) != colors_.end() || floats_.find(property) != floats_.end();
}

std::unique_ptr<Material> Material::clone(std::string name) const {
    auto copy =
        std::make_unique<Material>(name.empty() ? this->name() + " (Instance)" : std::move(name));
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    return copy;
}

} // namespace platform
