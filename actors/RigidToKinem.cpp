/*
 * Makes the rigidbody of an object tagged Player kinematic when it enters the trigger, and does
 * not set it back on leaving.
 */
#include "actors/RigidToKinem.hpp"

#include "level/GameTags.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Rigidbody.hpp"

COIL_REGISTER_COMPONENT(RigidToKinem)

void RigidToKinem::Reflect(platform::TypeBuilder<RigidToKinem>& /*t*/) {}

void RigidToKinem::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::Player)) {
        return;
    }
    // The body is looked up on the entering object itself; one without it is left alone.
    if (auto* rb = other.GetComponent<platform::Rigidbody>()) {
        rb->setIsKinematic(true);
    }
}
