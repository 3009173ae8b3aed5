/*
 * Hands its object to the engine's delayed removal as soon as it starts, so nothing here counts
 * down per frame.
 */
#include "actors/AutoDestroy.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(AutoDestroy)

void AutoDestroy::Reflect(platform::TypeBuilder<AutoDestroy>& t) {
    t.field("timer", &AutoDestroy::timer);
}

void AutoDestroy::Start() {
    platform::Destroy(gameObject(), timer);
}
