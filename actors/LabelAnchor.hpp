#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// Keeps a screen label over a point of the level (a gate's counter over its gate): every frame
// its element is placed where the main camera sees `anchor` (raised by `offset`), and hidden
// while that point lies behind the camera.
class LabelAnchor : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<LabelAnchor>& t);

    platform::Ref<platform::GameObject> anchor;
    glm::vec3 offset{0.f, 1.5f, 0.f};

    void LateUpdate() override;
};
