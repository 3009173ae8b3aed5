#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/gtc/quaternion.hpp>

namespace platform {
class Camera;
} // namespace platform

// Keeps its object turned to the camera, with the tilt it started with; unless it is a lasting
// one (isSmile) it is removed a second after it appears.
class BillBoard : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<BillBoard>& t);

    bool isSmile = false;
    platform::Ref<platform::Camera> _camera;
    glm::quat _startRotation{1.f, 0.f, 0.f, 0.f};

    void Start() override;
    void Update() override;
};
