/*
 * Collects the colliders overlapping a sphere of `radius` around the object when it starts, and
 * applies an explosion force from the centre to the bodies on the Pushable layer.
 */
#include "actors/Explosion.hpp"

#include "level/GameLayers.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"

COIL_REGISTER_COMPONENT(Explosion)

void Explosion::Reflect(platform::TypeBuilder<Explosion>& t) {
    t.field("radius", &Explosion::radius).field("power", &Explosion::power);
}

void Explosion::Start() {
    const glm::vec3 at = gameObject().position();
    for (platform::Collider* c : platform::Physics::OverlapSphere(at, radius)) {
        if (c->gameObject().layer() != GameLayers::Pushable) {
            continue;
        }
        // A collider without a body is passed over, so static scenery on the layer is harmless.
        if (platform::Rigidbody* rb = c->attachedRigidbody()) {
            rb->AddExplosionForce(power, at, radius, 0.f);
        }
    }
}
