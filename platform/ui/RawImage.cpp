/*
 * Registers the camera picture component and names its source, tint and tap setting for
 * reflection; the drawing is done elsewhere.
 */
#include "platform/ui/RawImage.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(RawImage)

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.field("source", &RawImage::source)
        .field("color", &RawImage::color)
        .field("raycastTarget", &RawImage::raycastTarget);
}

} // namespace platform
