/*
 * Finds the camera rig on its own object at start and gives it the snake head as a target.
 */
#include "snake/CameraTarget.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/MultiTargetCamera.hpp"

COIL_REGISTER_COMPONENT(CameraTarget)

void CameraTarget::Reflect(platform::TypeBuilder<CameraTarget>& t) {
    t.field("_cameraMultiTarget", &CameraTarget::_cameraMultiTarget)
        .field("_target", &CameraTarget::_target)
        .method("AddCameraTargets", &CameraTarget::AddCameraTargets);
}

void CameraTarget::Start() {
    _cameraMultiTarget = GetComponent<platform::MultiTargetCamera>();
    // Needs the rig found above; without it the list grows but reaches no camera.
    AddCameraTargets();
}

void CameraTarget::AddCameraTargets() {
    if (GameManager* gm = GameManager::Instance.get()) {
        // Appends to what the list already holds, so entries set through the reflected field are
        // passed along too.
        _target.push_back(gm->snakeHead);
    }
    // The rig keeps its own copy; later changes of the list need another call.
    if (platform::MultiTargetCamera* rig = _cameraMultiTarget.get()) {
        rig->SetTargets(_target);
    }
}
