#pragma once

#include "platform/services/AdTypes.hpp"

#include <functional>
#include <string>

namespace platform {

// A full-screen ad handle of the ad network: loaded once, shown once. Handlers are raised on the
// network's own thread: whoever registers them hands the events to the game thread.
class InterstitialAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> closed;
    };

    virtual ~InterstitialAd() = default;

    // Replaces the handlers; register them before the load.
    virtual void setHandlers(Handlers handlers) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    // True from the load's success until the ad is shown or destroyed.
    virtual bool IsLoaded() const = 0;
    // Does nothing unless the ad is loaded.
    virtual void Show() = 0;
    // Releases the ad; no event follows.
    virtual void Destroy() = 0;
    // The handle's text form (the event's sender in the log); never the ad unit.
    virtual std::string describe() const = 0;
};

} // namespace platform
