/*
 * Computes how many window pixels a reference pixel covers, and keeps the list of enabled
 * canvases. OnEnable() stamps a canvas with a growing number and lists it, OnDisable() takes it
 * out, and active() returns a sorted copy. The scale is worked out from the current screen size on
 * each call, so a resized window needs no refresh here.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Screen.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(Canvas)

namespace {

// A local static is built on first use, so the list exists however early a canvas is enabled. Its
// entries can become empty, hence the sweeps in OnDisable() and active().
std::vector<Ref<Canvas>>& registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
unsigned long long g_enableSeq = 0;

} // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactorFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode,
                             float match) {
    // Guards the divisions and the logarithms below against sizes of zero or less.
    if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) {
        return 1.f;
    }
    const float sx = screen.x / reference.x;
    const float sy = screen.y / reference.y;
    switch (mode) {
    case CanvasScaleMode::MatchWidthOrHeight: {
        const float m = std::clamp(match, 0.f, 1.f);
        // Blending the logarithms gives a weighted geometric mean: sx 2 and sy 0.5 with m 0.5 give
        // 1, where a plain average would give 1.25.
        return std::exp2(std::log2(sx) * (1.f - m) + std::log2(sy) * m);
    }
    case CanvasScaleMode::Expand:
        // A 1280 x 720 window with a 720 x 1280 reference has sx of about 1.78 and sy of 0.5625;
        // the smaller one lets the full height fit.
        return std::min(sx, sy);
    case CanvasScaleMode::Shrink:
        return std::max(sx, sy);
    }
    return 1.f;
}

float Canvas::scaleFactor() const {
    const glm::vec2 screen(static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height()));
    return scaleFactorFor(screen, referenceResolution, scaleMode, match);
}

ScreenRect Canvas::screenRect() const {
    return {glm::vec2(0.f),
            glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
}

void Canvas::OnEnable() {
    // A fresh stamp at each enable moves a canvas that is switched on again above the others of
    // equal sortOrder.
    enableSeq_ = ++g_enableSeq;
    registry().push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    std::erase_if(registry(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

std::vector<Canvas*> Canvas::active() {
    auto& all = registry();
    std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
    // A snapshot of non-owning pointers, so enabling or disabling a canvas while walking it does
    // not disturb the walk.
    std::vector<Canvas*> out;
    out.reserve(all.size());
    for (const auto& c : all) {
        out.push_back(c.get());
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                            : a->enableSeq_ < b->enableSeq_;
    });
    return out;
}

} // namespace platform
