#pragma once

#include <glm/vec3.hpp>

namespace platform {
class GameObject;
class Rigidbody;
} // namespace platform

// The flight of a thrown weapon: the launch velocity that carries a body from where it is to its
// aim point in a given time under the physics' gravity alone (no drag), and the turn that keeps
// its nose along its path while it flies.
class BallisticArc {
public:
    // Velocity that reaches `target` from `origin` after `time` seconds. An aim point straight
    // above or below the start gives a purely vertical launch.
    static glm::vec3 LaunchVelocity(const glm::vec3& target, const glm::vec3& origin, float time);
    // Turns the object's forward axis towards its body's velocity, part of the way (`share` of
    // the angle, 1 turning it fully); a body at rest keeps its facing.
    static void NoseAlongPath(platform::GameObject& object, const platform::Rigidbody& body,
                              float share);
    // Gives the body its launch velocity and faces it along the launch (if it moves at all).
    static void Launch(platform::GameObject& object, platform::Rigidbody& body,
                       const glm::vec3& velocity);
};
