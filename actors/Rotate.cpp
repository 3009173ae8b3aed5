#include "actors/Rotate.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(Rotate)

void Rotate::Reflect(platform::TypeBuilder<Rotate>& t) {
    t.field("rotSpeed", &Rotate::rotSpeed).field("direction", &Rotate::direction);
}

// GameObject::Rotate applies the angles about z, then x, then y.
void Rotate::Update() {
    gameObject().Rotate(direction * rotSpeed * platform::Time::deltaTime());
}
