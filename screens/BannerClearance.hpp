#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec2.hpp>

// Keeps a screen panel clear of the ad banner along the bottom of the screen: while a banner is
// up, the panel's bottom edge stands on it (the panel shrinks from below, or a panel of fixed
// size moves up), and when the banner goes the panel has its scene layout back. The banner's
// height comes from the service hub's ad manager; without a hub there is no banner.
class BannerClearance : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<BannerClearance>& t);

    void Awake() override;
    void LateUpdate() override;

    // The room kept at the bottom now, in the canvas's reference pixels.
    float room() const { return _room; }

private:
    glm::vec2 _sceneAnchoredPosition{0.f};
    glm::vec2 _sceneSizeDelta{0.f};
    float _room = 0.f;
};
