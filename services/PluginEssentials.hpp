#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "services/ServiceHooks.hpp"

#include <string>

class AdMobManager;
class FlurryStart;

// The service hub: the one door through which the game reaches the outside services. The first
// hub of the run survives every scene change; a hub in a later scene destroys itself at once
// (its creation steps still run). It holds the ad-unit identifiers the ad manager reads, tracks
// the device's reachability, vibrates behind the HUD's switch, fans the level reports out to the
// four analytics services, forwards ad requests to the ad manager, and turns the ad manager's
// completion callbacks into game effects through the handlers the game pieces registered with
// hooks(). Callers test that `instance` exists before every call.
class PluginEssentials : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<PluginEssentials>& t);

    static inline platform::Ref<PluginEssentials> instance;
    // Advanced by ShowRatings: 0, 1, 2, 3, 4, 0, ... Nothing reads it.
    static inline int ratingRequest = 0;

    // Every handler the game pieces register with the services; class-wide, so a piece may
    // register during its own creation whatever the order of creation. Handlers go with their
    // owners.
    static ServiceHooks& hooks();

    // Test-ad switch (scene): creation replaces the six ad-unit identifiers by the network's
    // test units.
    bool showTestAds = false;
    // Service keys and ad-unit identifiers: from the service settings, on construction.
    std::string appstoreAppID;
    std::string flurryID;
    std::string appsflyerID;
    std::string admobID;
    std::string applovinID;
    std::string iosBannerID;
    std::string iosInterstitialID;
    std::string iosRewardedID;
    std::string androidBannerID;
    std::string androidInterstitialID;
    std::string androidRewardedID;
    // Scene references.
    platform::Ref<FlurryStart> flurry;
    platform::Ref<AdMobManager> admobManager;
    platform::Ref<platform::GameObject> appsflyerObj;
    // Run-time state.
    float timeLimit = 0.f;
    bool canShowAds = false;
    bool isInterstitialAvailable = false;
    bool isRewardedAvailabe = false;
    bool isNetOn = false;
    bool isVibrationOn = true;

    PluginEssentials();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool IsInternetAvaliable() const;
    static void ShowRatings();

    void Vibrate_Light();
    void Vibrate_Medium();
    void Vibrate_Heavy();

    // `level` is the active scene's build index in decimal.
    void LevelStarted(const std::string& level);
    void LevelCompleted(const std::string& level);
    void LevelFailed(const std::string& level);

    void ShowBannerAds();
    void HideBannerAds();
    // Not in the first level. The music stops only when an ad will show or load: with nothing
    // to show the music plays on.
    void ShowInterstitialAds();
    // The music stops only when a rewarded ad is loaded and so is shown; with none loaded the
    // hooks' rewardedUnavailable is raised instead.
    void ShowRewardedAds();
    // Raises rewardedUnavailable, for an offer that tested rewardedLoaded() itself.
    static void NoRewardedAd();
    // Whether the ad manager holds a loaded ad (offers test this before they are made).
    bool interstitialLoaded() const;
    bool rewardedLoaded() const;
    // Whether ShowInterstitialAds now would put an ad on the screen: one is loaded and this is
    // not the first level. What pauses the game for the ad must test this, not only the load:
    // in the first level nothing shows, so no close would ever set the time scale back.
    bool interstitialWillShow() const;

    // The ad manager's completion callbacks.
    void RewardedVideoCallBack_Old();
    void RewardedVideoCallBack();
    void AdClosedByUserMethod();
    void InterstitialCallBack();
    void DelayTIme();

private:
    void refreshNet();
};
