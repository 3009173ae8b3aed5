#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/services/AdTypes.hpp"
#include "services/AdRetry.hpp"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class BannerView;
class InterstitialAd;
class MainThreadQueue;
class RewardedAd;
} // namespace platform

// The ad manager: owns the banner, the interstitial and the rewarded ad, initialises the ad
// network once (on its first frame, when the device has a connection), requests and shows ads
// for the service hub, and reacts to every event of the network: a log line each, a new request
// after every full-screen ad and every failure, the time scale and the music restored, and the
// hub's completion callbacks. Events come from the network's own thread and are handed to the
// game thread at the frame's hand-over step before any handler here runs. A failed load is
// asked for again after a back-off (AdRetry), per kind of ad.
class AdMobManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<AdMobManager>& t);

    // The newest ad manager.
    static inline platform::Ref<AdMobManager> instance;

    std::shared_ptr<platform::BannerView> bannerView;
    std::shared_ptr<platform::RewardedAd> rewardedAd;
    std::shared_ptr<platform::InterstitialAd> interstitial;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Init();
    void InvokeAfter2secs();

    void RequestBanner();
    void LoadBanner();
    void DestroyBanner();

    void RequestInterstitial();
    void LoadInterstitial();
    void ShowInterstitialAds();

    void RequestRewardedAd();
    void ShowRewardedAds();

    bool interstitialLoaded() const;
    bool rewardedLoaded() const;
    // The height in pixels of the banner on the screen, 0 while none is: the HUD keeps the
    // bottom of the screen clear of it.
    float bannerHeight() const;

    // The game effects of an interstitial's end.
    static void InterstitialAdIsClosedByPlayer();

    // The network's events, on the game thread.
    void HandleInitComplete(const platform::AdapterStatusMap& adapters);
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const platform::AdError& error);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const platform::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const platform::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const platform::AdError& error);
    void HandleUserEarnedReward(const std::string& sender, const platform::Reward& reward);
    void HandleRewardedAdClosed();

    // The back-off of failed loads (read by tests and the summary).
    const AdRetry& interstitialRetry() const { return interstitialRetry_; }
    const AdRetry& rewardedRetry() const { return rewardedRetry_; }

private:
    // A handler of this component for the network's thread: it runs here on the game thread,
    // at the frame's hand-over step, and only while this component lives.
    template <class... Args>
    std::function<void(Args...)> onGameThread(void (AdMobManager::*handler)(Args...));
    void destroyInterstitial();

    bool bannerShown_ = false;
    // Taken when the banner comes on the screen: the HUD asks every frame.
    float bannerHeight_ = 0.f;
    AdRetry interstitialRetry_;
    AdRetry rewardedRetry_;
};
