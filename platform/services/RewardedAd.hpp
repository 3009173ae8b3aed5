#pragma once

#include "platform/services/AdTypes.hpp"

#include <functional>
#include <string>

namespace platform {

// A full-screen ad that pays a reward when watched to its end. The network raises the
// earned-reward event before the closed event of the same show. Handlers are raised on the
// network's own thread: whoever registers them hands the events to the game thread.
class RewardedAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failedToLoad;
        std::function<void()> opening;
        std::function<void(const AdError&)> failedToShow;
        std::function<void(const Reward&)> earnedReward;
        std::function<void()> closed;
    };

    virtual ~RewardedAd() = default;

    // Replaces the handlers; register them before the load.
    virtual void setHandlers(Handlers handlers) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    // True from the load's success until the ad is shown.
    virtual bool IsLoaded() const = 0;
    // Does nothing unless the ad is loaded.
    virtual void Show() = 0;
    // The handle's text form (the event's sender in the log); never the ad unit.
    virtual std::string describe() const = 0;
};

} // namespace platform
