#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

class Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture or a coloured panel filling the object's rectangle. As a Filled image only the
// `fillAmount` (0..1) part shows: from the left (origin 0) or right (1) for Horizontal, from
// the bottom (0) or top (1) for Vertical, and clockwise from the top for Radial360.
class Image : public Component {
public:
    static void Reflect(TypeBuilder<Image>& t);

    Sprite* sprite = nullptr;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    // Takes taps (a tap on it is over the UI and does not reach the game).
    bool raycastTarget = true;
    // Corner rounding in reference pixels for panels drawn without a sprite.
    float cornerRadius = 18.f;
    // A picture sprite keeps its own proportions, centred in the rectangle, instead of
    // stretching to fill it.
    bool preserveAspect = false;
};

} // namespace platform
