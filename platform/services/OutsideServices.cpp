/*
 * Owns the outside services of a run and hands out plain pointers to them. The static accessors
 * find the running engine's instance on each call, so no pointer to it is kept here. Frame clocks
 * are run once per late update.
 */
#include "platform/services/OutsideServices.hpp"

#include "platform/core/Engine.hpp"
#include "platform/services/AdNetwork.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/FacebookService.hpp"
#include "platform/services/FlurryService.hpp"
#include "platform/services/GameAnalyticsService.hpp"
#include "platform/services/Reachability.hpp"
#include "platform/services/StoreReview.hpp"
#include "platform/services/TenjinService.hpp"

namespace platform {

OutsideServices::OutsideServices() = default;

// The clocks go before the network because they are callbacks that may reach into a service.
OutsideServices::~OutsideServices() {
    // The ad network's worker stops first: nothing is raised into a half-gone set of services.
    clocks_.clear();
    ads_.reset();
}

OutsideServices* OutsideServices::current() {
    // The engine is asked for only after it is known to exist, so this can be called before it
    // starts or after it ends.
    return Engine::exists() ? Engine::current().subsystem<OutsideServices>() : nullptr;
}

// The pointer is borrowed. Null has three causes: no engine, no such subsystem, or a service that
// was not set. The accessors below work the same way.
AdNetwork* OutsideServices::ads() {
    OutsideServices* s = current();
    return s ? s->ads_.get() : nullptr;
}
TenjinService* OutsideServices::tenjin() {
    OutsideServices* s = current();
    return s ? s->tenjin_.get() : nullptr;
}
FlurryService* OutsideServices::flurry() {
    OutsideServices* s = current();
    return s ? s->flurry_.get() : nullptr;
}
FacebookService* OutsideServices::facebook() {
    OutsideServices* s = current();
    return s ? s->facebook_.get() : nullptr;
}
GameAnalyticsService* OutsideServices::gameAnalytics() {
    OutsideServices* s = current();
    return s ? s->gameAnalytics_.get() : nullptr;
}
StoreReview* OutsideServices::storeReview() {
    OutsideServices* s = current();
    return s ? s->storeReview_.get() : nullptr;
}
Reachability* OutsideServices::reachability() {
    OutsideServices* s = current();
    return s ? s->reachability_.get() : nullptr;
}

// Takes ownership. An earlier service is destroyed here, so pointers got from the accessor before
// this call must not be used again. This holds for each setter below.
void OutsideServices::setAds(std::unique_ptr<AdNetwork> ads) {
    ads_ = std::move(ads);
}
void OutsideServices::setTenjin(std::unique_ptr<TenjinService> tenjin) {
    tenjin_ = std::move(tenjin);
}
void OutsideServices::setFlurry(std::unique_ptr<FlurryService> flurry) {
    flurry_ = std::move(flurry);
}
void OutsideServices::setFacebook(std::unique_ptr<FacebookService> facebook) {
    facebook_ = std::move(facebook);
}
void OutsideServices::setGameAnalytics(std::unique_ptr<GameAnalyticsService> gameAnalytics) {
    gameAnalytics_ = std::move(gameAnalytics);
}
void OutsideServices::setStoreReview(std::unique_ptr<StoreReview> storeReview) {
    storeReview_ = std::move(storeReview);
}
void OutsideServices::setReachability(std::unique_ptr<Reachability> reachability) {
    reachability_ = std::move(reachability);
}
void OutsideServices::setAnalyticsLog(std::unique_ptr<AnalyticsLog> log) {
    analyticsLog_ = std::move(log);
}

// Clocks run in the order they were added and stay until this object is destroyed.
void OutsideServices::addFrameClock(std::function<void(double)> clock) {
    clocks_.push_back(std::move(clock));
}

void OutsideServices::lateUpdate(float /*deltaTime*/) {
    if (clocks_.empty()) {
        return;
    }
    // Read once, so that all clocks of a frame see the same time.
    const double now = Engine::current().unscaledTime();
    // A clock must not add another while it runs: growing the vector would invalidate this loop.
    for (auto& clock : clocks_) {
        clock(now);
    }
}

} // namespace platform
