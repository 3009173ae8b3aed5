#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace platform {

class Camera;
class GameObject;

// Moves and aims the camera on its object so that every active target stays in view, looking
// down at `pitch` degrees (turned by `yaw` about the vertical). The margins are world units of
// room kept around the targets on each side of the picture (measured across the view), so a
// single target is framed with `marginLeft + marginRight` units across; smaller margins bring
// the camera closer. `topInset` is the fraction of the picture's height, at its top, kept clear
// of targets (a screen band the HUD covers): the targets and their margins are framed below it.
// Placement is damped over `smoothTime` seconds of game time, in LateUpdate.
class MultiTargetCamera : public Component {
public:
    std::vector<Ref<GameObject>> targets;
    float pitch = 50.f;
    float yaw = 0.f;
    float marginLeft = 3.f;
    float marginRight = 3.f;
    float marginTop = 3.f;
    float marginBottom = 3.f;
    float topInset = 0.f; // 0 to 0.9
    float smoothTime = 0.3f;
    float minDistance = 5.f;
    float maxDistance = 150.f;

    static void Reflect(TypeBuilder<MultiTargetCamera>& t);

    void SetTargets(const std::vector<Ref<GameObject>>& list) { targets = list; }
    void SetTargets(const std::vector<GameObject*>& list);
    void SetMargins(float left, float right, float top, float bottom);

    // Where the camera would go for the current targets; false without an active target.
    bool goal(glm::vec3& position, glm::quat& rotation) const;
    // Puts the camera at the goal at once.
    void Snap();

    void LateUpdate() override;

private:
    glm::vec3 velocity_{0.f};
};

} // namespace platform
