#include "snake/EatingBarScript.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/Ui.hpp"

COIL_REGISTER_COMPONENT(EatingBarScript)

namespace {

// Puts a screen element's pivot on a pixel; an element without a rectangle is placed by its
// position.
void placeAt(platform::GameObject& element, const glm::vec2& pixel) {
    if (auto* rect = element.GetComponent<platform::UiRect>()) {
        rect->placePivotAt(pixel);
        return;
    }
    element.setPosition({pixel.x, pixel.y, element.position().z});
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
