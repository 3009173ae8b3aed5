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

    void Start() override;
    void LateUpdate() override;
};
