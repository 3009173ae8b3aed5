#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/render/Sprite.hpp"

#include <glm/vec2.hpp>

namespace platform {

class Camera;

// A marker on a target: while it is switched on and the target is out of the main camera's
// view, the HUD draws an arrow at `screenPosition()` (pixels, y from the bottom, kept
// `edgeMargin` pixels inside the screen edge) turned by `angle()` (degrees, counter-clockwise
// from pointing right) towards the target. Refreshed after every frame's late steps.
//
// `topInset` pixels at the top of the screen are a band the HUD covers: a target behind it is
// out of view, and arrows stay below it. With `onScreen` a target in view is marked too, by an
// arrow just above it pointing down at it.
class OffScreenIndicator : public Component {
public:
    float edgeMargin = 56.f;
    Color color{1.f, 0.85f, 0.1f, 1.f};
    Sprite* sprite = nullptr; // the HUD's arrow when null
    float size = 64.f;        // pixels
    float topInset = 0.f;     // pixels
    bool onScreen = false;

    static void Reflect(TypeBuilder<OffScreenIndicator>& t);

    // Switched on, a main camera exists and the target is out of its view.
    bool isShown() const { return shown_; }
    bool isOffScreen() const { return offScreen_; }
    glm::vec2 screenPosition() const { return position_; }
    float angle() const;

    // Recomputes against `camera` (the main camera when null).
    void Refresh(const Camera* camera = nullptr);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool shown_ = false;
    bool offScreen_ = false;
    glm::vec2 position_{0.f};
    // The way the arrow points, as a direction on the screen; its angle is worked out when
    // asked for (the drawing asks, the headless game does not). Unset: the fixed angle_.
    glm::vec2 pointing_{0.f};
    bool pointed_ = false;
    float angle_ = 0.f;
};

} // namespace platform
