/*
 * Passes an agent's requests on to the NavigationWorld it is registered with; the movement itself
 * is not computed here. Joining happens on enable and again at each destination or warp request,
 * so an agent enabled before the world existed can still get in. The getters answer from private
 * fields that the world, as a friend, can write.
 */
#include "platform/navigation/NavMeshAgent.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/navigation/NavigationWorld.hpp"

#include <glm/geometric.hpp>

namespace platform {

COIL_REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("avoidanceQuality", &NavMeshAgent::avoidanceQuality)
        .method("ResetPath", &NavMeshAgent::ResetPath);
}

// Reads world_ back after add instead of assuming success, so true means the agent really is
// registered. Repeated calls return at the first test and do not add it twice.
bool NavMeshAgent::join() {
    if (world_) {
        return true;
    }
    if (!isActiveAndEnabled() || !Engine::exists()) {
        return false;
    }
    if (NavigationWorld* world = Engine::current().subsystem<NavigationWorld>()) {
        world->add(*this);
    }
    return world_ != nullptr;
}

void NavMeshAgent::OnEnable() {
    join();
}

void NavMeshAgent::OnDisable() {
    if (world_) {
        world_->remove(*this);
    }
}

void NavMeshAgent::OnDestroy() {
    if (world_) {
        world_->remove(*this);
    }
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!join()) {
        return false;
    }
    return world_->setDestination(*this, target);
}

glm::vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : gameObject().position();
}

void NavMeshAgent::ResetPath() {
    if (world_) {
        world_->resetPath(*this);
    }
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!join()) {
        return false;
    }
    return world_->warp(*this, position);
}

// The flag is tested first, so a distance left in remaining_ does not show once the destination is
// gone.
float NavMeshAgent::remainingDistance() const {
    return hasDestination_ ? remaining_ : 0.f;
}

} // namespace platform
