#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

namespace platform {

class NavigationWorld;

// Walks its object over the navigation mesh towards a destination, steering around walls and
// other agents. The NavigationWorld moves every agent once per frame and writes the result
// into the object's position (and, with updateRotation, turns it to face where it goes).
//
// Switching the component off stops the agent where it stands: it leaves the crowd, keeps its
// position and forgets its destination; switching it on places it again where its object is
// now. Game code may also move the object itself: the agent then continues from there, as if
// warped (a short nudge keeps the path, a jump plans again).
//
// Without a NavigationWorld, or before a mesh exists, the agent stands still and its calls do
// nothing; one enabled before the mesh is baked is placed as soon as it is.
class NavMeshAgent : public Component {
public:
    static void Reflect(TypeBuilder<NavMeshAgent>& t);

    float speed = 3.5f;           // units per second, at most
    float angularSpeed = 120.f;   // degrees per second, when turning to face the movement
    float acceleration = 8.f;     // units per second squared
    float stoppingDistance = 0.f; // it stops this close to the destination
    float radius = 0.5f;
    float height = 2.f;
    bool isStopped = false; // brakes and holds, keeping the path; false carries on
    bool updateRotation = true;
    // How hard it steers around other agents on the way: 0 none (it only pushes them aside),
    // 1 low to 4 high. Higher costs time with hundreds of agents; the last couple of radii to
    // the destination are always walked without it.
    int avoidanceQuality = 1;

    // Heads for the point of the mesh nearest to `target` (and, when that point cannot be
    // reached, as close to it as the mesh allows). False when the agent is off or there is no
    // navigation world; a request made before the mesh exists is kept until it does.
    bool SetDestination(const glm::vec3& target);
    // Where it is heading: the requested point moved onto the mesh; its own position when it
    // has no destination.
    glm::vec3 destination() const;
    // Forgets the destination; the agent brakes and stands.
    void ResetPath();
    // Moves the agent (and its object) at once to the point of the mesh nearest `position`,
    // keeping its destination; also how an agent that was moved off the mesh gets back on.
    // False when no mesh lies near `position`.
    bool Warp(const glm::vec3& position);

    glm::vec3 velocity() const { return velocity_; }
    // Along the path to the destination (straight-line once the path is longer than the
    // corners the agent looks ahead to); 0 without a destination.
    float remainingDistance() const;
    // A path to the destination has been found (kept on arrival, until ResetPath or a new
    // destination that needs a new path).
    bool hasPath() const { return hasPath_; }
    // A path is being searched for. When many agents ask for new paths in the same frame,
    // some wait a frame or two for their turn and follow their old path meanwhile.
    bool pathPending() const { return pathPending_; }
    bool isOnNavMesh() const { return onMesh_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationWorld;

    bool join();

    NavigationWorld* world_ = nullptr;
    int registryIndex_ = -1; // place among the world's agents; -1 when not registered
    int slot_ = -1;          // crowd slot; -1 while waiting for a mesh, or off the mesh
    std::uint64_t seenVersion_ = 0;
    unsigned placedGeneration_ = 0; // mesh generation of the last placement attempt
    glm::vec3 written_{0.f};        // the position the world last gave the object

    bool hasDestination_ = false;
    glm::vec3 requested_{0.f};
    glm::vec3 destination_{0.f};

    glm::vec3 velocity_{0.f};
    float remaining_ = 0.f;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool onMesh_ = false;
    bool arrived_ = false;
    bool deferred_ = false; // its new path search waits for a later frame
    bool finalLeg_ = false; // the end of the path is among the corners it looks ahead to
    float holdDistance_ = 0.f;
    float bestRemaining_ = 0.f;
    float stallTime_ = 0.f;

    // The last destination looked up on the mesh and what the look-up gave: game code asks
    // for the same point frame after frame (a member standing where it is).
    glm::vec3 queried_{0.f};
    glm::vec3 queriedNearest_{0.f};
    std::uint64_t queriedRef_ = 0;
    unsigned queriedGeneration_ = 0; // 0: nothing looked up yet
    bool queriedFound_ = false;

    // Parameters last handed to the crowd, to notice field changes cheaply.
    float appliedSpeed_ = -1.f;
    float appliedAcceleration_ = -1.f;
    float appliedRadius_ = -1.f;
    float appliedHeight_ = -1.f;
    int appliedAvoidance_ = -1;
};

} // namespace platform
