/*
 * Turns anchors, pivots and local transforms into pixel rectangles on the screen. layoutOf climbs
 * the parents to a canvas or a root object, then layoutIn builds each layout on the way back down.
 * A layout keeps the unscaled rectangle apart from its scale and offset, which are applied only
 * when a caller asks for pixels. Nothing is cached, so each query sees the current transforms and
 * costs a walk up the parents.
 */
#include "platform/ui/UiRect.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(UiRect)

void UiRect::Reflect(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}

namespace {

UiRect::Layout screenLayout(float unit) {
    UiRect::Layout l;
    l.rect = {glm::vec2(0.f),
              glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
    l.unit = unit;
    return l;
}

} // namespace

// A negative scale swaps the mapped corners, so they are sorted again: contains() needs min at or
// below max on both axes.
ScreenRect UiRect::Layout::screenRect() const {
    const glm::vec2 a = map(rect.min);
    const glm::vec2 b = map(rect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

UiRect::Layout UiRect::layoutOf(const GameObject& object) {
    if (object.GetComponent<Canvas>() || !object.parent()) {
        return layoutIn(Layout{}, object);
    }
    return layoutIn(layoutOf(*object.parent()), object);
}

UiRect::Layout UiRect::layoutIn(const Layout& p, const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return layoutIn(p, object, canvas,
                    canvas || !object.parent() ? nullptr : object.GetComponent<UiRect>());
}

UiRect::Layout UiRect::layoutIn(const Layout& p, const GameObject& object, const Canvas* canvas,
                                const UiRect* r) {
    if (canvas) {
        return screenLayout(canvas->scaleFactor());
    }
    if (!object.parent()) {
        return screenLayout(1.f);
    }
    // Without a rectangle the parent's layout passes through unchanged, so this object's own local
    // position and scale have no effect.
    if (!r) {
        return p;
    }
    const glm::vec2 size = p.rect.size();
    // With a parent 1000 wide from 0, unit 2, anchors and pivot at 0.5, anchoredPosition 10 and
    // sizeDelta 100, both anchors fall at 500, own is 200, the pivot lands at 520 and the
    // rectangle spans 420 to 620.
    const glm::vec2 aMin = p.rect.min + r->anchorMin * size;
    const glm::vec2 aMax = p.rect.min + r->anchorMax * size;
    const glm::vec2 own = (aMax - aMin) + r->sizeDelta * p.unit;
    const glm::vec2 offset(object.localPosition().x, object.localPosition().y);
    const glm::vec2 pivotPoint =
        aMin + (aMax - aMin) * r->pivot + (r->anchoredPosition + offset) * p.unit;

    Layout l;
    l.unit = p.unit;
    l.rect.min = pivotPoint - own * r->pivot;
    l.rect.max = l.rect.min + own;
    // Scale about the pivot, then the ancestors' scales.
    const glm::vec2 s(object.localScale().x, object.localScale().y);
    l.scale = p.scale * s;
    // Scaling about the pivot is x * s + (pivot - pivot * s), and the parent's map is applied to
    // that constant. With an unscaled parent, pivot 520 and s 2, the offset is -520: 520 stays put
    // and 620 goes to 720.
    l.offset = p.map(pivotPoint - pivotPoint * s);
    return l;
}

ScreenRect UiRect::screenRect() const {
    return layoutOf(gameObject()).screenRect();
}

glm::vec2 UiRect::screenPivot() const {
    const Layout l = layoutOf(gameObject());
    return l.map(l.rect.min + l.rect.size() * pivot);
}

void UiRect::placePivotAt(glm::vec2 pixel) {
    // Layout maps the element's local offset to pixels affinely (the canvas scale times the
    // ancestors' scales), so one probe gives the slope that puts the pivot on the pixel.
    GameObject& element = gameObject();
    const glm::vec3 local = element.localPosition();
    // The parents' layout does not move with the element: it is worked out once for both looks.
    const bool top = element.GetComponent<Canvas>() || !element.parent();
    const Layout parent = top ? Layout{} : layoutOf(*element.parent());
    const auto pivotNow = [&] {
        const Layout l = layoutIn(parent, element);
        return l.map(l.rect.min + l.rect.size() * pivot);
    };
    const glm::vec2 at = pivotNow();
    element.setLocalPosition(local + glm::vec3(1.f, 1.f, 0.f));
    const glm::vec2 slope = pivotNow() - at;
    glm::vec3 placed = local;
    // The slope is zero under a zero ancestor scale, and on a canvas or root, whose layout ignores
    // the local position; the axis then keeps its old value. With slope 3, a pixel 30 to the right
    // adds 10.
    if (std::abs(slope.x) > 1e-6f) {
        placed.x += (pixel.x - at.x) / slope.x;
    }
    if (std::abs(slope.y) > 1e-6f) {
        placed.y += (pixel.y - at.y) / slope.y;
    }
    element.setLocalPosition(placed);
}

ScreenRect UiRect::screenRectOf(const GameObject& object) {
    return layoutOf(object).screenRect();
}

} // namespace platform
