/*
 * Keeps one current handle each for a banner, an interstitial and a rewarded ad, and replaces it
 * whenever a new ad is requested. Start leads through Init to the first requests, provided the hub
 * reports a connection. The network's events are handed to the main thread, where the handlers log
 * them, request the next ads and inform the rest of the game through the service hooks and the
 * hub. A failed interstitial or rewarded load arms a retry, which Update turns into a request when
 * it comes due.
 */
#include "services/AdMobManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/services/AdNetwork.hpp"
#include "platform/services/BannerView.hpp"
#include "platform/services/HandOver.hpp"
#include "platform/services/InterstitialAd.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/RewardedAd.hpp"
#include "services/PluginEssentials.hpp"

#include <charconv>

COIL_REGISTER_COMPONENT(AdMobManager)

void AdMobManager::Reflect(platform::TypeBuilder<AdMobManager>& t) {
    t.method("Init", &AdMobManager::Init)
        .method("InvokeAfter2secs", &AdMobManager::InvokeAfter2secs)
        .method("RequestBanner", &AdMobManager::RequestBanner)
        .method("LoadBanner", &AdMobManager::LoadBanner)
        .method("DestroyBanner", &AdMobManager::DestroyBanner)
        .method("RequestInterstitial", &AdMobManager::RequestInterstitial)
        .method("LoadInterstitial", &AdMobManager::LoadInterstitial)
        .method("ShowInterstitialAds", &AdMobManager::ShowInterstitialAds)
        .method("RequestRewardedAd", &AdMobManager::RequestRewardedAd)
        .method("ShowRewardedAds", &AdMobManager::ShowRewardedAds);
}

namespace {

// A number as the log shows it: the shortest text that reads back the same (112, 2.5).
std::string decimal(double value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the text is built from the range up to end. A float
    // arrives widened to double and may show more digits than expected: 0.1f reads
    // 0.10000000149011612.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The ad-unit identifier the hub holds now; empty without a hub.
std::string unitOf(std::string PluginEssentials::*field) {
    PluginEssentials* hub = PluginEssentials::instance.get();
    return hub ? hub->*field : std::string();
}

double realTime() {
    // Unscaled, so the waits between retries do not stretch or stop when the game's time scale
    // changes.
    return platform::Engine::current().unscaledTime();
}

ServiceHooks& hooks() {
    return PluginEssentials::hooks();
}

} // namespace

template <class... Args>
std::function<void(Args...)> AdMobManager::onGameThread(void (AdMobManager::*handler)(Args...)) {
    // The callback holds a Ref instead of a bare this and looks it up only when it runs, so an
    // event still queued when the manager goes away does nothing. Going through the main thread's
    // queue lets the handlers touch the hub, the hooks and the time scale.
    platform::Ref<AdMobManager> self(this);
    return platform::handOver<Args...>(platform::Engine::current().mainThreadQueue(), lifetime(),
                                       [self, handler](Args... args) {
                                           if (AdMobManager* m = self.get()) {
                                               (m->*handler)(args...);
                                           }
                                       });
}

void AdMobManager::Awake() {
    instance = this;
}

void AdMobManager::OnDestroy() {
    // A newer manager may already hold the slot; it must not be cleared from under it.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void AdMobManager::Start() {
    // Without a connection now, no ad is asked for as long as this ad manager lives.
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (hub && hub->isNetOn) {
        Init();
    }
}

void AdMobManager::Update() {
    const double now = realTime();
    // Failed loads only arm these timers. Each request is made here and, through its own cancel,
    // leaves no older retry waiting behind it.
    if (interstitialRetry_.takeDue(now)) {
        RequestInterstitial();
    }
    if (rewardedRetry_.takeDue(now)) {
        RequestRewardedAd();
    }
}

void AdMobManager::Init() {
    if (platform::AdNetwork* network = platform::OutsideServices::ads()) {
        network->Initialize(onGameThread(&AdMobManager::HandleInitComplete));
    }
    // The first requests do not wait for the initialisation to complete, whose handler only logs
    // the adapters' states. Nor is there any delay in the method called, whatever its name says.
    InvokeAfter2secs();
}

void AdMobManager::InvokeAfter2secs() {
    platform::Log::write("Requesting ads");
    RequestBanner();
    RequestInterstitial();
    RequestRewardedAd();
}

void AdMobManager::HandleInitComplete(const platform::AdapterStatusMap& adapters) {
    for (const auto& [name, state] : adapters) {
        if (state == platform::AdapterState::NotReady) {
            platform::Log::write("Adapter: " + name + " not ready.");
        } else if (state == platform::AdapterState::Ready) {
            platform::Log::write("Adapter: " + name + " is initialized.");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Banner

void AdMobManager::RequestBanner() {
    // The old view goes first, so there is never more than one banner. The new one gets its
    // handlers here, but LoadAd is called for it only in LoadBanner.
    DestroyBanner();
    platform::AdNetwork* network = platform::OutsideServices::ads();
    if (!network) {
        return;
    }
    bannerView =
        network->CreateBanner(unitOf(&PluginEssentials::androidBannerID),
                              platform::AdSize::fullWidthPortrait(), platform::AdPosition::Bottom);
    bannerView->setHandlers({onGameThread(&AdMobManager::HandleAdLoaded),
                             onGameThread(&AdMobManager::HandleAdFailedToLoad),
                             onGameThread(&AdMobManager::HandleAdOpened),
                             onGameThread(&AdMobManager::HandleAdClosed)});
}

void AdMobManager::LoadBanner() {
    if (bannerView) {
        bannerView->LoadAd(platform::AdRequest{});
    }
}

void AdMobManager::DestroyBanner() {
    // Reset together with the view, so bannerHeight gives 0 from here until a later banner reports
    // that it has loaded.
    bannerShown_ = false;
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

float AdMobManager::bannerHeight() const {
    // A banner that exists but has not loaded yet counts as 0 pixels, so a layout relying on this
    // value reserves no room for it early.
    return bannerShown_ && bannerView ? bannerView->GetHeightInPixels() : 0.f;
}

void AdMobManager::HandleAdLoaded() {
    // A destroyed banner raises nothing: this is the current one, now on the screen.
    bannerShown_ = bannerView != nullptr;
    platform::Log::write("HandleAdLoaded event received");
    const float height = bannerView ? bannerView->GetHeightInPixels() : 0.f;
    const float width = bannerView ? bannerView->GetWidthInPixels() : 0.f;
    platform::Log::write("Ad Height: " + decimal(height) + ", width: " + decimal(width));
}

void AdMobManager::HandleAdFailedToLoad(const platform::AdError& error) {
    platform::Log::write("HandleFailedToReceiveAd event received with message: " + error.message);
    // This prepares a new view without loading it, so a banner that keeps failing does not drive
    // itself round in a loop.
    RequestBanner();
}

void AdMobManager::HandleAdOpened() {
    platform::Log::write("HandleAdOpened event received");
}

void AdMobManager::HandleAdClosed() {
    platform::Log::write("HandleAdClosed event received");
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdMobManager::RequestInterstitial() {
    // The request made now stands in for any pending retry, which would otherwise ask a second
    // time.
    interstitialRetry_.cancel();
    platform::AdNetwork* network = platform::OutsideServices::ads();
    if (!network) {
        return;
    }
    // The previous handle is not destroyed here; its events still arrive.
    interstitial = network->CreateInterstitial(unitOf(&PluginEssentials::androidInterstitialID));
    // The handlers are attached before loading starts, so that no outcome of the load can arrive
    // unheard.
    interstitial->setHandlers({onGameThread(&AdMobManager::HandleOnAdLoaded),
                               onGameThread(&AdMobManager::HandleOnAdFailedToLoad),
                               onGameThread(&AdMobManager::HandleOnAdOpened),
                               onGameThread(&AdMobManager::HandleOnAdClosed)});
    LoadInterstitial();
}

void AdMobManager::LoadInterstitial() {
    platform::Log::write("loading ads");
    if (interstitial) {
        interstitial->LoadAd(platform::AdRequest{});
    }
}

void AdMobManager::ShowInterstitialAds() {
    if (!interstitial) {
        return;
    }
    if (!interstitial->IsLoaded()) {
        // An ad that is not ready is not shown later by itself: a new one is requested and the
        // caller has to ask again.
        RequestInterstitial();
        return;
    }
    platform::Log::write("Showing ads");
    interstitial->Show();
    // The banner makes way for the full-screen ad; HandleOnAdClosed creates the next one.
    DestroyBanner();
}

bool AdMobManager::interstitialLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

void AdMobManager::destroyInterstitial() {
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
}

void AdMobManager::HandleOnAdLoaded() {
    platform::Log::write("HandleAdLoaded event received");
    interstitialRetry_.succeeded();
    // Both load outcomes, this one and the failure below, return the time scale to 1 and raise the
    // same two hooks, so the game goes on whichever of them comes.
    platform::Time::setTimeScale(1.f);
    hooks().giftCageBonusDropped.raise();
    hooks().startMusic.raise();
}

void AdMobManager::HandleOnAdFailedToLoad(const platform::AdError& error) {
    platform::Log::write("HandleFailedToReceiveAd event received with message: " + error.message);
    platform::Time::setTimeScale(1.f);
    RequestBanner();
    // The failed handle is dropped, so until the retry creates another, interstitialLoaded is
    // false and ShowInterstitialAds returns without doing anything.
    destroyInterstitial();
    // Asked for again after the back-off, not at once: a network without fill would otherwise
    // be asked twice a second for as long as the game runs.
    interstitialRetry_.failed(realTime());
    hooks().giftCageBonusDropped.raise();
    hooks().startMusic.raise();
}

void AdMobManager::HandleOnAdOpened() {
    platform::Log::write("HandleAdOpened event received");
}

void AdMobManager::HandleOnAdClosed() {
    platform::Log::write("HandleAdClosed event received");
    // The game is set going again first, then the used handle is dropped and its successor
    // requested. The hub's callback comes last, when the new request has already been made.
    InterstitialAdIsClosedByPlayer();
    RequestBanner();
    destroyInterstitial();
    RequestInterstitial();
    // InterstitialAdIsClosedByPlayer has raised this hook once already, so its listeners must cope
    // with hearing it twice for one close.
    hooks().startMusic.raise();
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->InterstitialCallBack();
    }
}

void AdMobManager::InterstitialAdIsClosedByPlayer() {
    platform::Time::setTimeScale(1.f);
    hooks().controlsRestored.raise();
    hooks().startMusic.raise();
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->canShowAds = false;
    }
    platform::Log::write("adclosed");
    // Only the HUD registers here: without one the rest does not happen.
    hooks().interstitialClosedOnHud.raise();
}

// ---------------------------------------------------------------------------------------------
// Rewarded

void AdMobManager::RequestRewardedAd() {
    // As with the interstitial, a direct request replaces a waiting retry.
    rewardedRetry_.cancel();
    platform::AdNetwork* network = platform::OutsideServices::ads();
    if (!network) {
        return;
    }
    rewardedAd = network->CreateRewarded(unitOf(&PluginEssentials::androidRewardedID));
    const platform::AdRequest request;
    // The earned-reward event names its sender, the handle that raised it.
    auto earned = onGameThread(&AdMobManager::HandleUserEarnedReward);
    // The network's event carries only the reward, while the handler also wants the sender. The
    // description is taken now, as text, so the event still names its own handle after rewardedAd
    // has moved on to a later one.
    const std::string sender = rewardedAd->describe();
    rewardedAd->setHandlers({onGameThread(&AdMobManager::HandleRewardedAdLoaded),
                             onGameThread(&AdMobManager::HandleRewardedAdFailedToLoad),
                             onGameThread(&AdMobManager::HandleRewardedAdOpening),
                             onGameThread(&AdMobManager::HandleRewardedAdFailedToShow),
                             [earned, sender](const platform::Reward& r) { earned(sender, r); },
                             onGameThread(&AdMobManager::HandleRewardedAdClosed)});
    rewardedAd->LoadAd(request);
}

void AdMobManager::ShowRewardedAds() {
    // Unlike ShowInterstitialAds, this requests nothing when no ad is ready; the banner then stays
    // as well.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        DestroyBanner();
    }
}

bool AdMobManager::rewardedLoaded() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdMobManager::HandleRewardedAdLoaded() {
    platform::Log::write("HandleRewardedAdLoaded event received");
    // A successful load is reported to the retry timer, the counterpart of failed in the handler
    // below.
    rewardedRetry_.succeeded();
}

void AdMobManager::HandleRewardedAdFailedToLoad(const platform::AdError& error) {
    platform::Log::write("HandleRewardedAdFailedToLoad event received with message: " +
                         error.message);
    RequestBanner();
    // Asked for again after the back-off (see the interstitial's).
    rewardedRetry_.failed(realTime());
    hooks().startMusic.raise();
}

void AdMobManager::HandleRewardedAdOpening() {
    platform::Log::write("HandleRewardedAdOpening event received");
}

void AdMobManager::HandleRewardedAdFailedToShow(const platform::AdError& error) {
    platform::Log::write("HandleRewardedAdFailedToShow event received with message: " +
                         error.message);
    RequestBanner();
    // This ad had loaded and failed only when shown, so the next one is requested at once; the
    // back-off is kept for failed loads.
    RequestRewardedAd();
    hooks().startMusic.raise();
    // Neither a reward nor a close follows: the offers that raised a flag for this ad drop it.
    hooks().rewardedShowFailed.emit();
}

void AdMobManager::HandleUserEarnedReward(const std::string& sender,
                                          const platform::Reward& reward) {
    platform::Log::write("bbb" + sender);
    platform::Log::write("HandleRewardedAdRewarded event received for " + decimal(reward.amount) +
                         " " + reward.type);
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        // The hub hears of the reward before the handle is replaced and before the music hook is
        // raised.
        hub->RewardedVideoCallBack_Old();
    }
    RequestBanner();
    RequestRewardedAd();
    hooks().startMusic.raise();
}

void AdMobManager::HandleRewardedAdClosed() {
    platform::Log::write("HandleRewardedAdClosed event received");
    RequestBanner();
    // A close can also come without a reward, and then this is the request that provides the next
    // ad. After a reward, it replaces the handle requested by HandleUserEarnedReward.
    RequestRewardedAd();
    hooks().startMusic.raise();
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        // Called on each close, whether or not a reward came before it, so it must not be taken as
        // a sign that the ad was left early.
        hub->AdClosedByUserMethod();
    }
}
