/*
 * Registers the picture component and ties a text name to each of its public data members; nothing
 * is drawn here.
 */
#include "platform/ui/Image.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
    // A member added to the class stays unknown to reflection until it is named in this chain.
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget)
        .field("cornerRadius", &Image::cornerRadius)
        .field("preserveAspect", &Image::preserveAspect);
}

} // namespace platform
