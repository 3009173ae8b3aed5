/*
 * Looks up the object's rigidbody once at start, then zeroes its velocity when a collision begins
 * with an object on either stop layer.
 */
#include "snake/Velocity.hpp"

#include "level/GameLayers.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Rigidbody.hpp"

COIL_REGISTER_COMPONENT(Velocity)

void Velocity::Reflect(platform::TypeBuilder<Velocity>& t) {
    t.field("rb", &Velocity::rb);
}

void Velocity::Start() {
    rb = GetComponent<platform::Rigidbody>();
}

void Velocity::OnCollisionEnter(const platform::Collision& collision) {
    const platform::GameObject* other = collision.gameObject;
    if (!other || (other->layer() != GameLayers::VelocityStop &&
                   other->layer() != GameLayers::VelocityStop2)) {
        return;
    }
    // Without a body, contacts are ignored.
    if (platform::Rigidbody* body = rb.get()) {
        // Acts only at the moment of contact; the body is not frozen, so later forces can move it
        // again.
        body->setVelocity(glm::vec3(0.f));
    }
}
