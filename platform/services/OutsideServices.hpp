#pragma once

#include "platform/core/Subsystem.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class AdNetwork;
class AnalyticsLog;
class FacebookService;
class FlurryService;
class GameAnalyticsService;
class Reachability;
class StoreReview;
class TenjinService;

// The outside services of the run, behind their interfaces: the ad network, the four analytics
// clients, the store's review flow and the device's reachability. Game code reaches them through
// the static accessors, which give null when the run has no such service (a unit test of other
// code); it never learns whether a service is simulated.
class OutsideServices : public Subsystem {
public:
    OutsideServices();
    ~OutsideServices() override;

    // The running engine's services, or null.
    static OutsideServices* current();
    static AdNetwork* ads();
    static TenjinService* tenjin();
    static FlurryService* flurry();
    static FacebookService* facebook();
    static GameAnalyticsService* gameAnalytics();
    static StoreReview* storeReview();
    static Reachability* reachability();

    void setAds(std::unique_ptr<AdNetwork> ads);
    void setTenjin(std::unique_ptr<TenjinService> tenjin);
    void setFlurry(std::unique_ptr<FlurryService> flurry);
    void setFacebook(std::unique_ptr<FacebookService> facebook);
    void setGameAnalytics(std::unique_ptr<GameAnalyticsService> gameAnalytics);
    void setStoreReview(std::unique_ptr<StoreReview> storeReview);
    void setReachability(std::unique_ptr<Reachability> reachability);
    // The record the simulated analytics clients write to; it outlives them.
    void setAnalyticsLog(std::unique_ptr<AnalyticsLog> log);
    AnalyticsLog* analyticsLog() const { return analyticsLog_.get(); }

    // Called every frame after the late steps, just before the hand-over of outside events, with
    // the run's simulated real time: the clock of a simulation raises what has come due, so
    // that it is handed to the game in this frame.
    void addFrameClock(std::function<void(double realTime)> clock);
    void lateUpdate(float deltaTime) override;

private:
    // Declared first, so it goes last: the analytics clients write into it to the end.
    std::unique_ptr<AnalyticsLog> analyticsLog_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<TenjinService> tenjin_;
    std::unique_ptr<FlurryService> flurry_;
    std::unique_ptr<FacebookService> facebook_;
    std::unique_ptr<GameAnalyticsService> gameAnalytics_;
    std::unique_ptr<StoreReview> storeReview_;
    std::unique_ptr<AdNetwork> ads_;
    std::vector<std::function<void(double)>> clocks_;
};

} // namespace platform
