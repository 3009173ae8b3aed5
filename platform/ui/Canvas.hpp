#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace platform {

enum class CanvasScaleMode {
    // Blend between matching the width (match = 0) and the height (match = 1), in log space.
    MatchWidthOrHeight,
    // The whole reference area fits inside the window (the default: nothing is cut off on a
    // landscape desktop window, and a phone-shaped window matches the reference exactly).
    Expand,
    // The reference area covers the whole window.
    Shrink,
};

// The root of a screen layout: the UI elements under it are laid out in reference pixels
// (720 x 1280, portrait) that scale with the window. Canvases draw in `sortOrder`, then in the
// order they were switched on; later ones are on top and are hit first.
class Canvas : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& t);

    glm::vec2 referenceResolution{720.f, 1280.f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float match = 0.5f;
    int sortOrder = 0;

    // Window pixels per reference pixel, for the current screen.
    float scaleFactor() const;
    static float scaleFactorFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode,
                                float match);
    // The canvas covers the whole screen.
    ScreenRect screenRect() const;

    // Every enabled canvas, in drawing order (bottom first).
    static std::vector<Canvas*> active();

    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long enableSeq_ = 0;
};

} // namespace platform
