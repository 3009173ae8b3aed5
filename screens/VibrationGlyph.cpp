/*
 * Puts one of two sprites on an image according to the hub's vibration flag, at once on enabling
 * and then in each late update.
 */
#include "screens/VibrationGlyph.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Image.hpp"
#include "services/PluginEssentials.hpp"

COIL_REGISTER_COMPONENT(VibrationGlyph)

void VibrationGlyph::Reflect(platform::TypeBuilder<VibrationGlyph>& t) {
    t.field("image", &VibrationGlyph::image)
        .field("onSprite", &VibrationGlyph::onSprite)
        .field("offSprite", &VibrationGlyph::offSprite);
}

void VibrationGlyph::OnEnable() {
    LateUpdate();
}

void VibrationGlyph::LateUpdate() {
    const PluginEssentials* hub = PluginEssentials::instance.get();
    platform::Image* target = image.get();
    if (!hub || !target) {
        return;
    }
    // With no sprite set for the current state, the image keeps the picture it has.
    if (platform::Sprite* s = hub->isVibrationOn ? onSprite : offSprite) {
        target->sprite = s;
    }
}
