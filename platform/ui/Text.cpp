/*
 * Registers the label component and binds names to its text, look and tap setting, so a new member
 * needs its own entry here too.
 */
#include "platform/ui/Text.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(Text)

void Text::Reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("outline", &Text::outline)
        .field("raycastTarget", &Text::raycastTarget);
}

} // namespace platform
