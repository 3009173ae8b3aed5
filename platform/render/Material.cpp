/*
 * Keeps a material's properties in two maps by name, one of colours and one of numbers, and
 * registers the loader that fills them from a content entry. The loader builds the material with
 * its main colour, then adds the optional properties through the public setters. Getters answer a
 * missing name with a fallback and leave the maps unchanged.
 */
#include "platform/render/Material.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"

namespace platform {

namespace {

// {"kind": "material", "assets": {"SnakeBody": {"color": [0.3, 0.85, 0.4],
//   "emission": [0, 0, 0], "glossiness": 0.4}}}
std::unique_ptr<Asset> loadMaterial(const AssetEntry& entry) {
    entry.allowKeys({"color", "emission", "glossiness"});
    auto material = std::make_unique<Material>(entry.name(), entry.color("color", Color::white()));
    // Set only when the entry has it, so HasProperty() can tell a material without emission from
    // one with black emission.
    if (entry.has("emission")) {
        material->SetColor("_EmissionColor", entry.color("emission", Color::black()));
    }
    if (entry.has("glossiness")) {
        float gloss = entry.number("glossiness", 0.3f);
        // Negated so that NaN is refused too; it would slip through a test for below 0 or above 1.
        if (!(gloss >= 0.f && gloss <= 1.f)) {
            entry.fieldFault("glossiness", "a number from 0 to 1");
            return nullptr;
        }
        material->SetFloat("_Glossiness", gloss);
    }
    return material;
}

} // namespace

COIL_REGISTER_ASSET_KIND(Material::kKind, loadMaterial)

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
    // Replaces the whole map, including the white main colour that the constructor has just put
    // in.
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    return copy;
}

} // namespace platform
