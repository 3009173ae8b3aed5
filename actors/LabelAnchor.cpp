/*
 * Projects the anchor point through the main camera each late update and moves the pivot of its
 * own UI rectangle there; without an anchor, camera or rectangle the label stays as it was.
 */
#include "actors/LabelAnchor.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"

COIL_REGISTER_COMPONENT(LabelAnchor)

void LabelAnchor::Reflect(platform::TypeBuilder<LabelAnchor>& t) {
    t.field("anchor", &LabelAnchor::anchor).field("offset", &LabelAnchor::offset);
}

void LabelAnchor::LateUpdate() {
    platform::GameObject* point = anchor.get();
    const platform::Camera* cam = platform::Camera::main();
    auto* rect = GetComponent<platform::UiRect>();
    if (!point || !cam || !rect) {
        return;
    }
    const glm::vec3 screen = cam->WorldToScreenPoint(point->position() + offset);
    // Only the text is disabled, not the object, so the label can be switched on again here when
    // the point returns to view.
    if (auto* label = GetComponent<platform::Text>()) {
        label->setEnabled(screen.z > 0.f);
    }
    rect->placePivotAt({screen.x, screen.y});
}
