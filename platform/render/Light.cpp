/*
 * Adds a light to the engine's RenderSystem when it is enabled and removes it when it is disabled,
 * and describes its settings as named fields.
 */
#include "platform/render/Light.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/RenderSystem.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(Light)

void Light::Reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientSky", &Light::ambientSky)
        .field("ambientGround", &Light::ambientGround)
        .field("shadowStrength", &Light::shadowStrength);
}

void Light::OnEnable() {
    // An engine without a RenderSystem is allowed here and in OnDisable; the light is then listed
    // nowhere.
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
}

void Light::OnDisable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
}

} // namespace platform
