/*
 * Registers the shrink mark and exposes its flag and number by name.
 */
#include "snake/ShrinkCheck.hpp"

#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(ShrinkCheck)

void ShrinkCheck::Reflect(platform::TypeBuilder<ShrinkCheck>& t) {
    t.field("isShrink", &ShrinkCheck::isShrink).field("id", &ShrinkCheck::id);
}
