/*
 * Stores a body's settings and motion in plain fields and drives a Bullet body with them while the
 * component is enabled in a world. record_ decides which side counts: while it is set, velocities
 * are read from and written to the Bullet body, and without it they wait in velocity_ and
 * angularVelocity_ until OnEnable hands them over. Setters store the setting first and then report
 * it through settingsChanged. The pose goes through the game object in either state.
 */
#include "platform/physics/Rigidbody.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/WorldImpl.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

COIL_REGISTER_COMPONENT(platform::Rigidbody)

namespace platform {

using physics_detail::toBt;
using physics_detail::toGlm;

Rigidbody::~Rigidbody() {
    // OnDisable clears both pointers, so a body already taken out of its world is not removed a
    // second time here.
    if (world_ && record_) {
        world_->impl_->removeBody(*record_);
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::current();
    // A second call while a record is held does nothing, so the component never owns two bodies.
    if (!world || record_) {
        return;
    }
    world_ = world;
    record_ = world->impl_->addBody(*this);
    if (!isKinematic_) {
        record_->body->setLinearVelocity(toBt(velocity_));
        record_->body->setAngularVelocity(toBt(angularVelocity_));
    }
}

void Rigidbody::OnDisable() {
    if (world_ && record_) {
        world_->impl_->removeBody(*record_);
    }
    // With the pointers cleared, the accessors fall back to the stored fields, and a later
    // OnDestroy finds nothing left to remove.
    world_ = nullptr;
    record_ = nullptr;
    // A body switched on again starts at rest.
    velocity_ = glm::vec3(0.f);
    angularVelocity_ = glm::vec3(0.f);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

void Rigidbody::settingsChanged() {
    if (world_ && record_) {
        world_->impl_->bodySettingsChanged(*record_);
    }
}

void Rigidbody::setMass(float mass) {
    // Bullet treats a mass of zero as a static body, so zero and negative masses are raised to
    // 1e-7.
    mass_ = std::max(mass, 1e-7f);
    settingsChanged();
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    settingsChanged();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    settingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    settingsChanged();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // Setting the same mode again must not stop a moving body, so it returns before the velocities
    // are cleared.
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (record_) {
        // Leaving or entering kinematic mode starts from rest, whatever motion it had.
        record_->body->setLinearVelocity(btVector3(0, 0, 0));
        record_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    settingsChanged();
}

void Rigidbody::setConstraints(int constraints) {
    // Bits outside the six axis flags are dropped: 130 (128 + 2) is stored as 2, FreezePositionX.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    settingsChanged();
}

glm::vec3 Rigidbody::velocity() const {
    return record_ ? toGlm(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!record_) {
        velocity_ = v;
        return;
    }
    if (isKinematic_) {
        return; // a kinematic body moves only where its transform is put
    }
    record_->body->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, so the new velocity would have no effect without
    // waking it.
    record_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return record_ ? toGlm(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!record_) {
        angularVelocity_ = w;
        return;
    }
    if (isKinematic_) {
        return;
    }
    record_->body->setAngularVelocity(toBt(w));
    record_->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Without a record the push is lost; unlike a velocity, it is not kept for OnEnable.
    if (!record_ || isKinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass again, which cancels it: an acceleration of 3 on a mass of 2
        // goes in as a force of 6.
        b.applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b.applyCentralImpulse(f * mass_);
        break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!record_ || isKinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    const btVector3 t = toBt(torque);
    const btMatrix3x3& invInertia = b.getInvInertiaTensorWorld();
    // A locked or infinitely heavy axis makes this matrix singular; there is then no inertia to
    // recover, and Acceleration applies no torque.
    const bool invertible = std::fabs(invInertia.determinant()) > 1e-20f;
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(t);
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(t);
        break;
    case ForceMode::Acceleration:
        if (invertible) {
            // Inverting the inverse tensor gives the world inertia, and inertia times angular
            // acceleration is the torque needed.
            b.applyTorque(invInertia.inverse() * t);
        }
        break;
    case ForceMode::VelocityChange:
        // The angular factor scales each axis, so an axis with factor 0 gains no spin.
        b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float strength, const glm::vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!record_ || isKinematic_) {
        return;
    }
    world_->impl_->syncBody(*record_); // game code may have moved it this frame
    const glm::vec3 p = toGlm(record_->body->getCenterOfMassPosition());
    const float distance = glm::length(p - center);
    if (radius > 0.f && distance > radius) {
        return;
    }
    // With radius 10 and distance 4 the falloff is 0.6, so a strength of 50 pushes with 30.
    // Distance is measured from the real centre, not the lowered point.
    const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
    // Pushing from below the centre lifts what it throws.
    const glm::vec3 from = center - glm::vec3(0.f, upwardsModifier, 0.f);
    glm::vec3 dir = p - from;
    const float len = glm::length(dir);
    // A body sitting on the push point has no direction to be thrown in, and dividing by its
    // length would blow up.
    if (len <= 1e-6f) {
        return;
    }
    AddForce(dir / len * (strength * falloff), mode);
}

glm::vec3 Rigidbody::position() const {
    return gameObject().position();
}

glm::quat Rigidbody::rotation() const {
    return gameObject().rotation();
}

void Rigidbody::setPosition(const glm::vec3& p) {
    gameObject().setPosition(p);
}

void Rigidbody::setRotation(const glm::quat& q) {
    gameObject().setRotation(q);
}

bool Rigidbody::IsSleeping() const {
    // A body that is merely ready to fall asleep (WANTS_DEACTIVATION) still counts as awake.
    return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (record_ && !isKinematic_) {
        record_->body->activate(true);
    }
}

void Rigidbody::Sleep() {
    if (record_ && !isKinematic_) {
        // Velocities are cleared first so that the body does not resume its old motion when it
        // wakes.
        record_->body->setLinearVelocity(btVector3(0, 0, 0));
        record_->body->setAngularVelocity(btVector3(0, 0, 0));
        record_->body->setActivationState(ISLAND_SLEEPING);
    }
}

} // namespace platform
