/*
 * Ties a collider's enabled state to its entry in the current physics world; world_ and entry_ are
 * set and cleared together, and removals and shape changes are forwarded only while both are set.
 */
#include "platform/physics/Collider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WorldImpl.hpp"

namespace platform {

Collider::~Collider() {
    if (world_ && entry_) {
        world_->impl_->removeCollider(*entry_);
    }
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::current();
    // Enabling again keeps the existing entry instead of registering twice.
    if (!world || entry_) {
        return;
    }
    world_ = world;
    entry_ = world->impl_->addCollider(*this);
}

void Collider::OnDisable() {
    if (world_ && entry_) {
        world_->impl_->removeCollider(*entry_);
    }
    // Cleared so that a later OnDestroy() or the destructor does not remove the entry again.
    world_ = nullptr;
    entry_ = nullptr;
}

void Collider::OnDestroy() {
    OnDisable();
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_ && entry_) {
        world_->impl_->colliderChanged(*entry_);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            // A switched-off body does not end the walk, so an ancestor's active one can still be
            // found.
            if (auto* rb = component_cast<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled()) {
                return rb;
            }
        }
    }
    return nullptr;
}

} // namespace platform
