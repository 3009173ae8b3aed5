/*
 * Works out where on the screen the marker for a target belongs: just above the target when it is
 * in view, or near the edge towards it when it is not. Refresh() sets place, direction and
 * visibility from the camera as it stands, and angle() turns the stored direction into degrees.
 * The component is registered with the RenderSystem while it is enabled.
 */
#include "platform/render/OffScreenIndicator.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(OffScreenIndicator)

void OffScreenIndicator::Reflect(TypeBuilder<OffScreenIndicator>& t) {
    t.field("edgeMargin", &OffScreenIndicator::edgeMargin)
        .field("color", &OffScreenIndicator::color)
        .field("sprite", &OffScreenIndicator::sprite)
        .field("size", &OffScreenIndicator::size)
        .field("topInset", &OffScreenIndicator::topInset, FieldRange::atLeast(0))
        .field("onScreen", &OffScreenIndicator::onScreen);
}

void OffScreenIndicator::Refresh(const Camera* camera) {
    if (!camera) {
        camera = Camera::main();
    }
    if (!camera || !isActiveAndEnabled()) {
        shown_ = false;
        return;
    }
    float w = static_cast<float>(Screen::width());
    // The part of the screen the level shows through: all of it below the HUD's band.
    float h = std::max(1.f, static_cast<float>(Screen::height()) - topInset);
    glm::vec3 p = camera->WorldToScreenPoint(gameObject().position());
    // A point behind the camera can still project inside the picture, so it counts as off screen
    // whatever its x and y.
    bool behind = p.z <= 0.f;
    offScreen_ = behind || p.x < 0.f || p.x > w || p.y < 0.f || p.y > h;
    if (!offScreen_) {
        position_ = {p.x, p.y};
        shown_ = onScreen;
        if (onScreen) {
            // Just above the target, pointing down at it, and never up in the band.
            position_.y = std::min(p.y + size * 0.75f, h - size * 0.5f);
            angle_ = -90.f;
            pointed_ = false;
        }
        return;
    }
    glm::vec2 centre{w * 0.5f, h * 0.5f};
    glm::vec2 d = glm::vec2(p.x, p.y) - centre;
    if (behind) {
        // The projection of a point behind the camera is mirrored through the centre.
        d = -d;
    }
    // Too close to the centre to give a direction, so straight down is taken; the scaling below
    // needs a vector that is not zero.
    if (std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f) {
        d = {0.f, -1.f};
    }
    // Half sizes of the box whose border the marker sits on; the smaller scale reaches that border
    // first. With a 1280x720 view, edgeMargin 40 and a target in front at (1600, 600), d is (960,
    // 240), the scales are 0.625 and 1.33, and the marker lands at (1240, 510).
    float hx = std::max(1.f, centre.x - edgeMargin);
    float hy = std::max(1.f, centre.y - edgeMargin);
    float sx = std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e30f;
    float sy = std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e30f;
    position_ = centre + d * std::min(sx, sy);
    pointing_ = d;
    pointed_ = true;
    shown_ = true;
}

// Degrees counter-clockwise from the right: straight up gives 90 and straight down -90, the same
// value Refresh() sets for a target in view.
float OffScreenIndicator::angle() const {
    return pointed_ ? std::atan2(pointing_.y, pointing_.x) * 180.f / glm::pi<float>() : angle_;
}

void OffScreenIndicator::OnEnable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
}

void OffScreenIndicator::OnDisable() {
    shown_ = false;
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
}

} // namespace platform
