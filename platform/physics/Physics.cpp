/*
 * Forwards static physics calls to the current PhysicsWorld, looked up anew on each call, so no
 * pointer here can outlive a world. Each function checks for null first and falls back to a
 * neutral answer.
 */
#include "platform/physics/Physics.hpp"

#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->gravity() : kDefaultGravity;
}

void Physics::setGravity(const glm::vec3& gravity) {
    // Without a world the value is dropped, not kept for a world made later, so gravity() goes on
    // returning the default.
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->setGravity(gravity);
    }
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      int layerMask, RaycastHit& hit, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    // With no world the && stops before the cast, so hit keeps whatever the caller had in it; read
    // it only after a true result.
    return w && w->raycast(origin, direction, maxDistance, layerMask, &hit, includeTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      int layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    // The null hit pointer asks for the yes or no answer alone.
    return w && w->raycast(origin, direction, maxDistance, layerMask, nullptr, includeTriggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      bool includeTriggers) {
    // Passing hit in fifth place selects the first overload, so both forms share one path and one
    // null check.
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, includeTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask,
                                            bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask, includeTriggers)
             : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->overlapSphere(center, radius, layerMask, includeTriggers)
             : std::vector<Collider*>{};
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w &&
           w->sphereCast(origin, radius, direction, maxDistance, layerMask, &hit, includeTriggers);
}

bool Physics::AnythingWithin(const glm::vec3& center, float reach, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    // False without a world agrees with the meaning of the result: every ray would miss, so
    // callers may skip their casts.
    return w && w->anythingWithin(center, reach, layerMask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->IgnoreLayerCollision(layerA, layerB, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = PhysicsWorld::current();
    // False covers three cases: the layers do collide, a layer lies outside 0 to 31, or there is
    // no world.
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

} // namespace platform
