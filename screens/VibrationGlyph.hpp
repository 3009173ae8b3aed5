#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Image;
class Sprite;
} // namespace platform

// Shows the service hub's vibration switch on an image: `onSprite` while vibration is on,
// `offSprite` while it is off. The switch may be flipped from the HUD or the settings, so the
// picture follows it every frame (one pointer test and at most one assignment). Without a hub
// the image keeps its scene picture.
class VibrationGlyph : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<VibrationGlyph>& t);

    platform::Ref<platform::Image> image;
    platform::Sprite* onSprite = nullptr;
    platform::Sprite* offSprite = nullptr;

    void OnEnable() override;
    void LateUpdate() override;
};
