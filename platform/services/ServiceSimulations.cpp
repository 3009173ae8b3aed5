/*
 * Builds the simulated outside services and wires them to one engine. Analytics lines from the
 * simulations go to a single log stamped with the engine's unscaled time, and Facebook and store
 * review deliver their events by posting them to the engine's main thread queue. Each simulation
 * is created here and then handed to the OutsideServices subsystem; the returned struct keeps
 * plain pointers for callers that steer or inspect a run, so they hold only as long as those
 * services do.
 */
#include "platform/services/ServiceSimulations.hpp"

#include "platform/core/Engine.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/SimulatedFacebook.hpp"
#include "platform/services/SimulatedFlurry.hpp"
#include "platform/services/SimulatedGameAnalytics.hpp"
#include "platform/services/SimulatedReachability.hpp"
#include "platform/services/SimulatedStoreReview.hpp"
#include "platform/services/SimulatedTenjin.hpp"

namespace platform {

Result<ServiceSimulations> ServiceSimulations::install(Engine& engine, const Options& options,
                                                       const ServiceSettings& settings) {
    Engine* e = &engine;
    auto log = std::make_unique<AnalyticsLog>([e] { return e->unscaledTime(); });
    if (!options.analyticsFile.empty()) {
        // Opened before anything is added to the engine, so a failure here returns with the
        // engine's subsystems unchanged.
        if (Status s = log->open(options.analyticsFile); !s) {
            return s;
        }
    }
    log->keepLines(options.keepAnalyticsLines);
    auto deliver = [e](std::function<void()> event) {
        e->mainThreadQueue().post(std::move(event));
    };

    ServiceSimulations sims;
    auto& services = engine.addSubsystem(std::make_unique<OutsideServices>());
    sims.services = &services;
    sims.analytics = log.get();

    auto reachability = std::make_unique<SimulatedReachability>(options.online);
    sims.reachability = reachability.get();
    services.setReachability(std::move(reachability));

    services.setTenjin(std::make_unique<SimulatedTenjin>(*log));
    services.setFlurry(std::make_unique<SimulatedFlurry>(*log));
    auto facebook = std::make_unique<SimulatedFacebook>(*log, deliver);
    sims.facebook = facebook.get();
    services.setFacebook(std::move(facebook));
    services.setGameAnalytics(std::make_unique<SimulatedGameAnalytics>(*log));

    auto review = std::make_unique<SimulatedStoreReview>(deliver);
    sims.storeReview = review.get();
    services.setStoreReview(std::move(review));

    auto ads = std::make_unique<SimulatedAdNetwork>(
        options.ads, options.clock, [e] { return e->unscaledTime(); }, options.timing);
    ads->setOnline(options.online);
    std::vector<std::string> testUnits;
    for (const char* key :
         {"testIosBannerID", "testIosInterstitialID", "testIosRewardedID", "testAndroidBannerID",
          "testAndroidInterstitialID", "testAndroidRewardedID"}) {
        // An empty value is skipped, or an ad created with an empty unit would match it and be
        // marked as a test ad.
        if (!settings.value(key).empty()) {
            testUnits.push_back(settings.value(key));
        }
    }
    ads->setTestAdUnits(std::move(testUnits));
    sims.ads = ads.get();
    if (options.clock == AdClock::Stepped) {
        // Taken before the ownership moves below; the object keeps its address, so the callback
        // stays valid while the services hold the network. With another clock the worker times
        // itself and advanceTo would return at once.
        SimulatedAdNetwork* network = ads.get();
        services.addFrameClock([network](double now) { network->advanceTo(now); });
    }
    services.setAds(std::move(ads));
    services.setAnalyticsLog(std::move(log));
    return sims;
}

} // namespace platform
