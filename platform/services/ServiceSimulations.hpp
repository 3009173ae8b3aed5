#pragma once

#include "platform/core/Status.hpp"
#include "platform/services/SimulatedAdNetwork.hpp"

#include <filesystem>

namespace platform {

class AnalyticsLog;
class Engine;
class OutsideServices;
class ServiceSettings;
class SimulatedFacebook;
class SimulatedReachability;
class SimulatedStoreReview;

// The local simulations of every outside service, installed into an engine as its
// OutsideServices: what a run without the real clients uses (`coil sim`, `coil play`, tests).
class ServiceSimulations {
public:
    struct Options {
        AdMode ads = AdMode::Fill;
        bool online = true;
        AdClock clock = AdClock::Stepped;
        // Where the analytics record goes (analytics.jsonl of the saved progress); none when
        // empty.
        std::filesystem::path analyticsFile;
        bool keepAnalyticsLines = false;
        SimulatedAdNetwork::Timing timing;
    };

    // Adds the services to the engine (last among its subsystems, so the ad network's clock
    // runs after every other late step). Fails when the analytics record cannot be opened.
    static Result<ServiceSimulations> install(Engine& engine, const Options& options,
                                              const ServiceSettings& settings);

    OutsideServices* services = nullptr;
    SimulatedAdNetwork* ads = nullptr;
    SimulatedReachability* reachability = nullptr;
    SimulatedStoreReview* storeReview = nullptr;
    SimulatedFacebook* facebook = nullptr;
    AnalyticsLog* analytics = nullptr;
};

} // namespace platform
