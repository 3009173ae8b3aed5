#include "actors/LabelAnchor.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"

#include <cmath>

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
    if (auto* label = GetComponent<platform::Text>()) {
        label->setEnabled(screen.z > 0.f);
    }
    // Layout maps the element's local offset to pixels affinely (the canvas scale times the
    // ancestors' scales), so one probe gives the slope that puts its pivot on the pixel.
    platform::GameObject& element = gameObject();
    const glm::vec3 local = element.localPosition();
    const glm::vec2 at = rect->screenPivot();
    element.setLocalPosition(local + glm::vec3(1.f, 1.f, 0.f));
    const glm::vec2 slope = rect->screenPivot() - at;
    glm::vec3 placed = local;
    if (std::abs(slope.x) > 1e-6f) {
        placed.x += (screen.x - at.x) / slope.x;
    }
    if (std::abs(slope.y) > 1e-6f) {
        placed.y += (screen.y - at.y) / slope.y;
    }
    element.setLocalPosition(placed);
}
