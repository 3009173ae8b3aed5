/*
 * Stands between the game and the outside services, with traffic both ways. Outward, level reports
 * fan out to the analytics services, and requests for full-screen ads are checked before they
 * reach the ad manager. Inward, the callbacks turn ad events into signals on the shared hooks,
 * which the game pieces answer. The identifiers are filled at construction and may be swapped for
 * test ones in Awake, while Update keeps the reachability flag and the ad timer current.
 */
#include "services/PluginEssentials.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/services/GameAnalyticsService.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/Reachability.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/Vibration.hpp"
#include "services/AdMobManager.hpp"
#include "services/FaceBookScript.hpp"
#include "services/FlurryStart.hpp"
#include "services/TenjinManager.hpp"

COIL_REGISTER_COMPONENT(PluginEssentials)

namespace {
// The service keys and ad-unit identifiers, each under the service setting of its own name;
// for an ad unit, the setting of the network's test unit that replaces it under showTestAds.
struct IdSetting {
    // A pointer to member, so that one table serves whichever hub is being filled: this->*id is
    // the string to set.
    std::string PluginEssentials::*id;
    const char* key;
    // Null for a key with no test unit; the swap in Awake then leaves the string as construction
    // set it.
    const char* testKey;
};
constexpr IdSetting kIdSettings[] = {
    {&PluginEssentials::appstoreAppID, "appstoreAppID", nullptr},
    {&PluginEssentials::flurryID, "flurryID", nullptr},
    {&PluginEssentials::appsflyerID, "appsflyerID", nullptr},
    {&PluginEssentials::admobID, "admobID", nullptr},
    {&PluginEssentials::applovinID, "applovinID", nullptr},
    {&PluginEssentials::iosBannerID, "iosBannerID", "testIosBannerID"},
    {&PluginEssentials::iosInterstitialID, "iosInterstitialID", "testIosInterstitialID"},
    {&PluginEssentials::iosRewardedID, "iosRewardedID", "testIosRewardedID"},
    {&PluginEssentials::androidBannerID, "androidBannerID", "testAndroidBannerID"},
    {&PluginEssentials::androidInterstitialID, "androidInterstitialID",
     "testAndroidInterstitialID"},
    {&PluginEssentials::androidRewardedID, "androidRewardedID", "testAndroidRewardedID"},
};
} // namespace

void PluginEssentials::Reflect(platform::TypeBuilder<PluginEssentials>& t) {
    // The keys and identifiers are settings only: a scene never carries one.
    t.field("showTestAds", &PluginEssentials::showTestAds)
        .field("flurry", &PluginEssentials::flurry)
        .field("admobManager", &PluginEssentials::admobManager)
        .field("appsflyerObj", &PluginEssentials::appsflyerObj)
        .field("timeLimit", &PluginEssentials::timeLimit)
        .field("canShowAds", &PluginEssentials::canShowAds)
        .field("isInterstitialAvailable", &PluginEssentials::isInterstitialAvailable)
        .field("isRewardedAvailabe", &PluginEssentials::isRewardedAvailabe)
        .field("isNetOn", &PluginEssentials::isNetOn)
        .field("isVibrationOn", &PluginEssentials::isVibrationOn)
        .method("Vibrate_Light", &PluginEssentials::Vibrate_Light)
        .method("Vibrate_Medium", &PluginEssentials::Vibrate_Medium)
        .method("Vibrate_Heavy", &PluginEssentials::Vibrate_Heavy)
        .method("ShowBannerAds", &PluginEssentials::ShowBannerAds)
        .method("HideBannerAds", &PluginEssentials::HideBannerAds)
        .method("ShowInterstitialAds", &PluginEssentials::ShowInterstitialAds)
        .method("ShowRewardedAds", &PluginEssentials::ShowRewardedAds)
        .method("RewardedVideoCallBack_Old", &PluginEssentials::RewardedVideoCallBack_Old)
        .method("RewardedVideoCallBack", &PluginEssentials::RewardedVideoCallBack)
        .method("AdClosedByUserMethod", &PluginEssentials::AdClosedByUserMethod)
        .method("InterstitialCallBack", &PluginEssentials::InterstitialCallBack)
        .method("DelayTIme", &PluginEssentials::DelayTIme);
}

// Built on the first call and shared by all hubs, so handlers registered before any hub exists are
// kept.
ServiceHooks& PluginEssentials::hooks() {
    static ServiceHooks h;
    return h;
}

// Fills in the live identifiers only: showTestAds still has its default here, so the test units
// have to wait for Awake.
PluginEssentials::PluginEssentials() {
    const platform::ServiceSettings& s = platform::ServiceSettings::current();
    for (const IdSetting& setting : kIdSettings) {
        this->*setting.id = s.value(setting.key);
    }
}

void PluginEssentials::Awake() {
    // 1. One hub for the run.
    if (instance && instance.get() != this) {
        platform::Destroy(gameObject());
    } else {
        instance = this;
        platform::DontDestroyOnLoad(gameObject());
    }
    // 2 to 5 run on a duplicate too.
    refreshNet();
    if (auto* ga = platform::OutsideServices::gameAnalytics()) {
        ga->Initialize();
    }
    // Switched on at every creation, whatever value the reflected field carried.
    isVibrationOn = true;
    platform::Vibration::Init();
    if (showTestAds) {
        const platform::ServiceSettings& s = platform::ServiceSettings::current();
        for (const IdSetting& setting : kIdSettings) {
            if (setting.testKey) {
                this->*setting.id = s.value(setting.testKey);
            }
        }
    }
}

void PluginEssentials::OnDestroy() {
    // A duplicate that destroys itself in Awake must not clear the surviving hub's `instance`.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void PluginEssentials::Update() {
    timeLimit -= platform::Time::deltaTime();
    if (timeLimit <= 0.f) {
        // The timer restarts at a full 5 and drops the overshoot: 0.01 left and a frame of 0.016
        // give -0.006, then 5, not 4.994. With the default of 0 the first frame already sets
        // canShowAds.
        timeLimit = 5.f;
        canShowAds = true;
    }
    refreshNet();
}

// With no reachability service the device counts as offline.
void PluginEssentials::refreshNet() {
    const platform::Reachability* r = platform::OutsideServices::reachability();
    isNetOn = r && r->reachable();
}

// Asks the service at the moment of the call, whereas isNetOn holds the answer of the last
// refresh.
bool PluginEssentials::IsInternetAvaliable() const {
    const platform::Reachability* r = platform::OutsideServices::reachability();
    return r && r->reachable();
}

void PluginEssentials::ShowRatings() {
    ratingRequest = ratingRequest == 4 ? 0 : ratingRequest + 1;
}

void PluginEssentials::Vibrate_Light() {
    if (isVibrationOn) {
        platform::Log::write("Vibrate_Low");
        platform::Vibration::Vibrate(10);
    }
}

void PluginEssentials::Vibrate_Medium() {
    if (isVibrationOn) {
        platform::Log::write("Vibrate_Medium");
        platform::Vibration::Vibrate(15);
    }
}

void PluginEssentials::Vibrate_Heavy() {
    if (isVibrationOn) {
        platform::Vibration::Vibrate(20);
    }
}

namespace {

using Report = void (FaceBookScript::*)(const std::string&);

// Tenjin, Flurry, Facebook, then GameAnalytics, each only when it is there.
void fanOut(const std::string& level, void (*tenjin)(const std::string&),
            void (FlurryStart::*flurry)(const std::string&), Report facebook,
            platform::ProgressionStatus status) {
    // A plain function pointer, so unlike the two reporters below it needs no live component to be
    // called on.
    tenjin(level);
    // Found through the class's own `instance`, not through the hub's `flurry` reference, so a hub
    // with that field unset still reports.
    if (FlurryStart* f = FlurryStart::instance.get()) {
        (f->*flurry)(level);
    }
    if (FaceBookScript* fb = FaceBookScript::instance.get()) {
        (fb->*facebook)(level);
    }
    if (auto* ga = platform::OutsideServices::gameAnalytics()) {
        ga->NewProgressionEvent(status, level);
    }
}

} // namespace

// For level "3", TenjinManager::LevelStart gets "3", the Flurry and Facebook reporters send a
// LevelStarted event with it, and GameAnalytics gets status Start with "3".
void PluginEssentials::LevelStarted(const std::string& level) {
    fanOut(level, &TenjinManager::LevelStart, &FlurryStart::LevelStarted,
           &FaceBookScript::LevelStarted, platform::ProgressionStatus::Start);
}

void PluginEssentials::LevelCompleted(const std::string& level) {
    fanOut(level, &TenjinManager::LevelCompleted, &FlurryStart::LevelCompleted,
           &FaceBookScript::LevelCompleted, platform::ProgressionStatus::Complete);
}

void PluginEssentials::LevelFailed(const std::string& level) {
    fanOut(level, &TenjinManager::LevelFailed, &FlurryStart::LevelFailed,
           &FaceBookScript::LevelFailed, platform::ProgressionStatus::Fail);
}

void PluginEssentials::ShowBannerAds() {
    if (AdMobManager* ads = admobManager.get()) {
        ads->LoadBanner();
    }
}

void PluginEssentials::HideBannerAds() {
    if (AdMobManager* ads = admobManager.get()) {
        ads->DestroyBanner();
    }
}

void PluginEssentials::ShowInterstitialAds() {
    // Build index 1 is the first level. interstitialWillShow repeats this test; change both
    // together, or callers pause the game for an ad that never shows.
    if (platform::SceneManager::activeBuildIndex() == 1) {
        return;
    }
    AdMobManager* ads = admobManager.get();
    // With no interstitial at all (no net, or a retry still waiting) nothing would show and
    // nothing would bring the music back, so it is not stopped. A loaded one shows, and one
    // still loading is asked for again: either way an ad event follows that starts it again.
    if (!ads || !ads->interstitial) {
        return;
    }
    // The stop goes out before the ad is asked for, so a restart raised by an ad event comes after
    // it.
    hooks().stopMusic.emit();
    ads->ShowInterstitialAds();
}

void PluginEssentials::ShowRewardedAds() {
    AdMobManager* ads = admobManager.get();
    // Nothing is shown and no event follows unless an ad is loaded: the music then plays on,
    // and the player is told.
    if (!ads || !ads->rewardedLoaded()) {
        NoRewardedAd();
        return;
    }
    hooks().stopMusic.emit();
    ads->ShowRewardedAds();
}

void PluginEssentials::NoRewardedAd() {
    hooks().rewardedUnavailable.emit();
}

// False without an ad manager. This asks whether an ad is loaded, where ShowInterstitialAds only
// needs the ad object to exist.
bool PluginEssentials::interstitialLoaded() const {
    const AdMobManager* ads = admobManager.get();
    return ads && ads->interstitialLoaded();
}

bool PluginEssentials::interstitialWillShow() const {
    return platform::SceneManager::activeBuildIndex() != 1 && interstitialLoaded();
}

bool PluginEssentials::rewardedLoaded() const {
    const AdMobManager* ads = admobManager.get();
    return ads && ads->rewardedLoaded();
}

// The music starts again before the reward handlers run.
void PluginEssentials::RewardedVideoCallBack_Old() {
    ServiceHooks& h = hooks();
    h.startMusic.emit();
    h.rewardEarned.raise();
}

void PluginEssentials::RewardedVideoCallBack() {
    RewardedVideoCallBack_Old();
}

void PluginEssentials::AdClosedByUserMethod() {
    hooks().rewardedClosed.raise();
}

void PluginEssentials::InterstitialCallBack() {
    ServiceHooks& h = hooks();
    // The 50 diamonds are given with or without a gift pickup; the effects below need one.
    h.addLevelDiamonds.emit(50);
    if (h.hasGiftPickup()) {
        h.giftCoinEffect.emit();
        h.explodeCue.emit();
        // Invoke finds the method by the name registered in Reflect, so this string must keep the
        // same odd spelling. The coin effect and the cue go out now, and the hiding follows after
        // 0.75.
        Invoke("DelayTIme", 0.75f);
    }
}

// hasGiftPickup is not asked again here: the signal goes to whatever handlers are registered by
// then.
void PluginEssentials::DelayTIme() {
    hooks().giftHide.emit();
}
