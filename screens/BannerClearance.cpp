#include "screens/BannerClearance.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UiRect.hpp"
#include "services/AdMobManager.hpp"
#include "services/PluginEssentials.hpp"

#include <cmath>

COIL_REGISTER_COMPONENT(BannerClearance)

void BannerClearance::Reflect(platform::TypeBuilder<BannerClearance>&) {}

namespace {

// The banner's height on the screen, in window pixels: 0 while none is up.
float bannerPixels() {
    const PluginEssentials* hub = PluginEssentials::instance.get();
    const AdMobManager* ads = hub ? hub->admobManager.get() : nullptr;
    return ads ? ads->bannerHeight() : 0.f;
}

} // namespace

void BannerClearance::Awake() {
    if (const auto* rect = GetComponent<platform::UiRect>()) {
        _sceneAnchoredPosition = rect->anchoredPosition;
        _sceneSizeDelta = rect->sizeDelta;
    }
}

// Late in the frame, so the layout drawn (and hit by the next frame's touches) is this frame's.
void BannerClearance::LateUpdate() {
    auto* rect = GetComponent<platform::UiRect>();
    if (!rect) {
        return;
    }
    const float pixels = bannerPixels();
    float room = 0.f;
    if (pixels > 0.f) {
        const float unit = platform::UiRect::layoutOf(gameObject()).unit;
        room = unit > 0.f ? pixels / unit : 0.f;
    }
    if (std::abs(room - _room) < 1e-3f) {
        return;
    }
    _room = room;
    if (rect->anchorMin.y != rect->anchorMax.y) {
        // Stretched with its parent: the bottom edge comes up, the top edge stays.
        rect->sizeDelta.y = _sceneSizeDelta.y - room;
        rect->anchoredPosition.y = _sceneAnchoredPosition.y + room * rect->pivot.y;
    } else {
        rect->anchoredPosition.y = _sceneAnchoredPosition.y + room;
    }
}
