/*
 * Switches its object off six seconds after Start, through a delayed Invoke whose name must match
 * the one registered in Reflect.
 */
#include "actors/DisableText.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(DisableText)

namespace {
constexpr float kShownFor = 6.f;
} // namespace

void DisableText::Reflect(platform::TypeBuilder<DisableText>& t) {
    t.method("DisableT", &DisableText::DisableT);
}

void DisableText::Start() {
    Invoke("DisableT", kShownFor);
}

void DisableText::DisableT() {
    gameObject().SetActive(false);
}
