#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class MultiTargetCamera;
}

// Hands the snake head to the multi-target camera rig on the same object.
class CameraTarget : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<CameraTarget>& t);

    platform::Ref<platform::MultiTargetCamera> _cameraMultiTarget;
    std::vector<platform::Ref<platform::GameObject>> _target;

    void AddCameraTargets();
    void Start() override;
};
