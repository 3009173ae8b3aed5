#pragma once

#include "platform/services/AdNetwork.hpp"
#include "platform/services/AdScreen.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// How the simulated network answers (`coil sim --ads MODE`):
//   Fill    loads succeed; an interstitial closes after it has run, a rewarded ad pays, then closes
//   NoFill  loads fail with "No fill"
//   Fail    loads succeed, every rewarded show fails with "Show failed"
//   Slow    loads succeed, but take long
//   Close   loads succeed, a rewarded ad is closed before it pays
enum class AdMode { Fill, NoFill, Fail, Slow, Close };
std::optional<AdMode> adModeFromName(std::string_view name);

// Where the simulated network's time comes from. Stepped: the game thread's simulated real time
// (headless runs and tests), and events are raised only when the game thread advances the clock
// (advanceTo), so a run repeats exactly. Wall: the wall clock (the window), and a full-screen ad
// stays up until the player closes it.
enum class AdClock { Stepped, Wall };

// Seconds of the simulated network's clock.
struct AdTiming {
    double initialize = 0.1;
    double load = 0.5;
    double slowLoad = 20.0;
    double interstitial = 3.0; // shown this long (closable from then on in the window)
    double reward = 5.0;       // a rewarded ad pays once watched this long
    double earlyClose = 2.0;   // Close mode: the rewarded ad goes away this early
};

// A local ad network with the shape of a real one: handles that load after a latency and may
// fail, full-screen shows with their opening, reward and closing, and every event raised on a
// worker thread of its own, never inside the call that caused it. It also reports what the
// player sees (AdScreen) so that the window can draw the ads, and counts what happened.
class SimulatedAdNetwork : public AdNetwork, public AdScreen {
public:
    using Timing = AdTiming;
    struct KindCounts {
        int requests = 0; // loads asked for
        int loads = 0;    // loads that succeeded
        int failures = 0; // loads that failed
        int shows = 0;    // ads that came on the screen
        int showFailures = 0;
        int closes = 0;
    };
    struct Counts {
        KindCounts banner;
        KindCounts interstitial;
        KindCounts rewarded;
        int rewards = 0; // rewards earned
    };

    // `now` reads the game thread's simulated real time (Stepped only).
    SimulatedAdNetwork(AdMode mode, AdClock clock, std::function<double()> now = {},
                       Timing timing = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void Initialize(InitHandler onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;

    AdScreenState state() const override;
    void closeByPlayer() override;

    // Stepped clock, game thread: raises (on the worker) every event due by `now`, in the order
    // due, and returns once they have been raised. Cheap when nothing is due.
    void advanceTo(double now);
    // Without a connection every load fails.
    void setOnline(bool online);
    // Ads of these units are test ads (the overlay says so).
    void setTestAdUnits(std::vector<std::string> adUnitIds);

    AdMode mode() const;
    Counts counts() const;
    // Events waiting to be raised.
    std::size_t pendingEvents() const;

    struct Core;

private:
    void work();

    std::shared_ptr<Core> core_;
    std::thread worker_;
};

} // namespace platform
