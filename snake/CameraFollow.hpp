#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// A simple follow camera that keeps its starting offset from the snake head.
class CameraFollow : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<CameraFollow>& t);

    float speed = 5.f;
    platform::Ref<platform::GameObject> target;
    glm::vec3 cameraOffset{0.f};

    // Spherical interpolation of two position vectors taken from the world origin: the
    // direction turns by the fraction t of the angle between them and the length changes by
    // the fraction t of its difference.
    static glm::vec3 Slerp(const glm::vec3& from, const glm::vec3& to, float t);

    void Start() override;
    void LateUpdate() override;
};
