#include "snake/EatingBarScript.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/Ui.hpp"

#include <cmath>

COIL_REGISTER_COMPONENT(EatingBarScript)

namespace {

// Puts a screen element's pivot on a pixel. Layout is an affine map from the element's local
// offset to pixels (canvas scale times the ancestors' scales), so one probe finds the slope.
void placeAt(platform::GameObject& element, const glm::vec2& pixel) {
    auto* rect = element.GetComponent<platform::UiRect>();
    if (!rect) {
        element.setPosition({pixel.x, pixel.y, element.position().z});
        return;
    }
    const glm::vec3 local = element.localPosition();
    const glm::vec2 at = rect->screenPivot();
    element.setLocalPosition(local + glm::vec3(1.f, 1.f, 0.f));
    const glm::vec2 slope = rect->screenPivot() - at;
    glm::vec3 placed = local;
    if (std::abs(slope.x) > 1e-6f) {
        placed.x += (pixel.x - at.x) / slope.x;
    }
    if (std::abs(slope.y) > 1e-6f) {
        placed.y += (pixel.y - at.y) / slope.y;
    }
    element.setLocalPosition(placed);
}

} // namespace

void EatingBarScript::Update() {
    Ui* ui = Ui::instance.get();
    platform::GameObject* bar = ui ? ui->loadingBarToEatTarget.get() : nullptr;
    const platform::Camera* cam = platform::Camera::main();
    if (!bar || !cam) {
        return;
    }
    const glm::vec3 screen = cam->WorldToScreenPoint(gameObject().position());
    placeAt(*bar, {screen.x, screen.y});
}
