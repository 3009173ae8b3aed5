#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <glm/vec2.hpp>

namespace platform {

class Canvas;

// The anchored rectangle of a UI element, in the reference pixels of its canvas. Anchors are
// fractions of the parent rectangle (min = max: a fixed-size element pinned to that point;
// apart: it stretches with the parent); `anchoredPosition` places the pivot relative to the
// anchor point, and `sizeDelta` is the size beyond the anchors' span. The object's local
// position (x, y) adds to the anchored position and its local scale scales about the pivot,
// so move and scale tweens work on UI elements too.
class UiRect : public Component {
public:
    static void Reflect(TypeBuilder<UiRect>& t);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // In window pixels, origin bottom left.
    ScreenRect screenRect() const;
    glm::vec2 screenPivot() const;
    // Moves the element (through its local position) so that its pivot lands on `pixel`.
    void placePivotAt(glm::vec2 pixel);

    // The rectangle an object occupies: its own UiRect, or else that of the nearest ancestor
    // (an object without one fills its parent); the whole screen outside any canvas.
    static ScreenRect screenRectOf(const GameObject& object);

    // An element's rectangle before the local scales of it and its ancestors, with the map that
    // applies them (x -> x * scale + offset), so a walk down the hierarchy places each element
    // from its parent's layout in one step.
    struct Layout {
        ScreenRect rect;
        glm::vec2 scale{1.f};
        glm::vec2 offset{0.f};
        float unit = 1.f; // window pixels per reference pixel

        glm::vec2 map(glm::vec2 p) const { return p * scale + offset; }
        ScreenRect screenRect() const;
    };
    static Layout layoutOf(const GameObject& object);
    // `object`'s layout inside its parent's.
    static Layout layoutIn(const Layout& parent, const GameObject& object);
    // The same, given the object's first Canvas and first UiRect (null where it has none), for a
    // walk that has looked at the object's components already.
    static Layout layoutIn(const Layout& parent, const GameObject& object, const Canvas* canvas,
                           const UiRect* rect);
};

} // namespace platform
