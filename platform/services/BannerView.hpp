#pragma once

#include "platform/services/AdTypes.hpp"

#include <functional>
#include <string>

namespace platform {

// A banner ad handle of the ad network. Created for an ad unit, a size and a place on the
// screen; shown by the network as soon as a load succeeds, until it is destroyed. Handlers are
// raised on the network's own thread: whoever registers them hands the events to the game
// thread.
class BannerView {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> closed;
    };

    virtual ~BannerView() = default;

    // Replaces the handlers; register them before the first load.
    virtual void setHandlers(Handlers handlers) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen for good; no event follows.
    virtual void Destroy() = 0;
    virtual float GetHeightInPixels() const = 0;
    virtual float GetWidthInPixels() const = 0;
};

} // namespace platform
