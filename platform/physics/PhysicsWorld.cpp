#include "platform/physics/PhysicsWorld.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SceneQuery.hpp"
#include "platform/physics/WorldImpl.hpp"

namespace platform {

namespace {
// The world of the running engine. Lookups through the engine's subsystem list cost a scan
// per cast, and casts come by the thousand per frame.
PhysicsWorld* currentWorld = nullptr;
} // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {
    currentWorld = this;
    // Made after the scene (a tool, a late start): take in what is already switched on.
    if (!Engine::exists()) {
        return;
    }
    std::vector<Component*> late;
    Engine::current().forEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->isActiveAndEnabled() &&
                (dynamic_cast<Rigidbody*>(c.get()) || dynamic_cast<Collider*>(c.get()))) {
                late.push_back(c.get());
            }
        }
    });
    for (Component* c : late) {
        if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
            rb->OnEnable();
        }
    }
    for (Component* c : late) {
        if (auto* collider = dynamic_cast<Collider*>(c)) {
            collider->OnEnable();
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (never the case under an Engine, which drops its
    // scenes first) must not reach back into it.
    for (const auto& e : impl_->entries()) {
        e->collider->world_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (const auto& b : impl_->bodies()) {
        b->rb->world_ = nullptr;
        b->rb->record_ = nullptr;
    }
    impl_.reset();
    if (currentWorld == this) {
        currentWorld = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::current() {
    return currentWorld;
}

void PhysicsWorld::fixedStep(float fixedDeltaTime) {
    impl_->step(fixedDeltaTime);
}

void PhysicsWorld::sceneUnloading(Scene& /*scene*/) {
    // The scene's colliders and bodies leave one by one as their objects are deactivated;
    // what is left to drop here are shapes waiting for their compounds to be rebuilt.
    impl_->resolve();
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    impl_->setGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    impl_->ignoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return !impl_->layersCollide(layerA, layerB);
}

int PhysicsWorld::collisionMask(int layer) const {
    return layer < 0 || layer > 31 ? 0 : impl_->collisionMask(layer);
}

void PhysicsWorld::forEachCollider(const std::function<void(const Collider&)>& fn) const {
    for (const auto& e : impl_->entries()) {
        fn(*e->collider);
    }
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           int layerMask, RaycastHit* hit, bool includeTriggers) {
    return physics_detail::SceneQuery::raycast(*impl_, origin, direction, maxDistance, layerMask,
                                               includeTriggers, hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 int layerMask, bool includeTriggers) {
    return physics_detail::SceneQuery::raycastAll(*impl_, origin, direction, maxDistance, layerMask,
                                                  includeTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                   int layerMask, bool includeTriggers) {
    return physics_detail::SceneQuery::overlapSphere(*impl_, center, radius, layerMask,
                                                     includeTriggers);
}

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, int layerMask, RaycastHit* hit,
                              bool includeTriggers) {
    return physics_detail::SceneQuery::sphereCast(*impl_, origin, radius, direction, maxDistance,
                                                  layerMask, includeTriggers, hit);
}

bool PhysicsWorld::anythingWithin(const glm::vec3& center, float reach, int layerMask) {
    return physics_detail::SceneQuery::anythingWithin(*impl_, center, reach, layerMask);
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->stepCount();
}

} // namespace platform
