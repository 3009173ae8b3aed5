#pragma once

#include <glm/vec3.hpp>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// What a cast met. The pointers stay valid until the end of the frame (removed objects are
// dropped only then); keep a Ref for anything held longer.
struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;
    GameObject* gameObject = nullptr; // the object of the collider that was hit
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, if any
};

} // namespace platform
