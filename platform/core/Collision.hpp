#pragma once

#include <glm/vec3.hpp>

namespace platform {

class GameObject;

// What a collision entry tells both sides: the other object (the one owning the other
// collider), where they touched, and how fast they met.
struct Collision {
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    glm::vec3 relativeVelocity{0.f};
};

} // namespace platform
