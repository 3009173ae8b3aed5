/*
 * Takes the ad manager through loading, showing, closing, rewards and failures on a network whose
 * mode and connection the tests control. Most tests load scene 2, wait until the ads are in, clear
 * the log, show an ad through the hub and run long enough for it to close. Order is checked on the
 * log, where the tests' own handlers write between the manager's lines. The back-off is checked
 * twice: by the times of failures in a running engine, and on the schedule alone with times given
 * by hand.
 */
#include "tests/services/ServicesFixture.hpp"

#include "platform/core/Time.hpp"

#include <cmath>

namespace servicestest {
namespace {

using platform::AdMode;

// The mode is passed on to the network, so a derived fixture changes only how the network answers
// and keeps the same three scenes.
class AdManager : public ServicesFixture {
protected:
    explicit AdManager(AdMode mode = AdMode::Fill) : ServicesFixture(mode) {
        // Scene 2: a level past the first, where interstitials show.
        useScenes({[](Scene& s) { addServices(s); }, [](Scene& s) { addServices(s); },
                   [](Scene& s) { addServices(s); }});
    }
    // A handler that writes a line to the engine log, so its place among the ad manager's own
    // lines shows.
    void logs(RankedEvent<>& event, int rank, const std::string& name) {
        hold(event.subscribe(rank, [name] { platform::Log::write("hook: " + name); }));
    }
    void logs(platform::Event<>& event, const std::string& name) {
        hold(event.subscribe([name] { platform::Log::write("hook: " + name); }));
    }
    // Waited for before a show, so that an ad of either kind is there to be shown.
    bool bothLoaded() { return hub().interstitialLoaded() && hub().rewardedLoaded(); }
};

TEST_F(AdManager, AsksForBannerInterstitialAndRewardedAtOnceAndLogsEveryAdapter) {
    start(2);
    run(1.f);
    // With no banner requested yet, the HandleAdLoaded line is the interstitial's; banners log the
    // same text once they load.
    EXPECT_EQ(logged({"Requesting", "loading", "Adapter", "Handle"}),
              (Lines{"Requesting ads", "loading ads", "Adapter: AppLovinMediation is initialized.",
                     "Adapter: MobileAds is initialized.", "HandleAdLoaded event received",
                     "HandleRewardedAdLoaded event received"}));
    const auto c = network().counts();
    // The banner is created, but loaded only when the hub shows banners.
    EXPECT_NE(ads().bannerView, nullptr);
    EXPECT_EQ(c.banner.requests, 0);
    EXPECT_EQ(c.interstitial.loads, 1);
    EXPECT_EQ(c.rewarded.loads, 1);
}

TEST_F(AdManager, TheBannerIsGoneAfterAFullScreenAdUntilTheNextShowBannerAds) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return bothLoaded(); }));
    // Drops the interstitial's HandleAdLoaded line, so the one expected below can only come from
    // the banner.
    log.clear();
    hub().ShowBannerAds();
    run(1.f);
    EXPECT_EQ(logged({"HandleAdLoaded", "Ad Height"}),
              (Lines{"HandleAdLoaded event received", "Ad Height: 112, width: 720"}));
    EXPECT_TRUE(network().state().banner);
    EXPECT_EQ(ads().bannerHeight(), 112.f);

    hub().ShowInterstitialAds();
    // Checked before another frame runs: the view goes, and its height drops to 0, within the call
    // that shows the interstitial.
    EXPECT_EQ(ads().bannerView, nullptr);
    EXPECT_EQ(ads().bannerHeight(), 0.f);
    EXPECT_FALSE(network().state().banner);
    run(4.f);
    // A new banner is ready after the close, but not loaded.
    EXPECT_NE(ads().bannerView, nullptr);
    EXPECT_FALSE(network().state().banner);
    hub().ShowBannerAds();
    run(1.f);
    EXPECT_TRUE(network().state().banner);
    // One load for each ShowBannerAds; making the new view after the close adds none.
    EXPECT_EQ(network().counts().banner.loads, 2);
}

TEST_F(AdManager, AnInterstitialsEndRestoresPlayThenMovesOnThenPaysTheHubsGift) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return bothLoaded(); }));
    // Subscribed gift cage first, yet the victory panel is expected to run first: the rank decides
    // the order, not the order of subscribing.
    logs(hooks().interstitialClosedOnHud, kClosedGiftCage, "gift cage");
    logs(hooks().interstitialClosedOnHud, kClosedVictoryPanel, "victory panel");
    logs(hooks().controlsRestored, "controls");
    logs(hooks().startMusic, "music on");
    hold(hooks().addLevelDiamonds.subscribe(
        [](int n) { platform::Log::write("hook: diamonds " + std::to_string(n)); }));
    log.clear();
    hub().ShowInterstitialAds();
    // The gift cage pauses the game for its ad.
    platform::Time::setTimeScale(0.f);
    run(4.f);
    // The music hook fires three times: on the close before the handlers move on, again ahead of
    // the diamonds, and once more after the next ad has loaded. Dropping or moving one of these
    // calls changes the list.
    EXPECT_EQ(
        logged({"Showing", "Handle", "adclosed", "loading", "hook"}),
        (Lines{"Showing ads", "HandleAdOpened event received", "HandleAdClosed event received",
               "hook: controls", "hook: music on", "adclosed", "hook: victory panel",
               "hook: gift cage", "loading ads", "hook: music on", "hook: diamonds 50",
               "HandleAdLoaded event received", "hook: music on"}));
    // Nothing in the test sets the scale back from 0; the ad's close does.
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
}

TEST_F(AdManager, AnEarnedRewardIsLoggedAndDispatchedBeforeTheClose) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return bothLoaded(); }));
    logs(hooks().rewardEarned, kRewardClaim, "reward");
    logs(hooks().rewardedClosed, kClosedClaim, "closed");
    log.clear();
    hub().ShowRewardedAds();
    run(7.f);
    // Both new requests report their load, which gives the two last lines, although only the later
    // ad is kept.
    EXPECT_EQ(
        logged({"bbb", "Handle", "hook"}),
        (Lines{"HandleRewardedAdOpening event received", "bbbRewardedAd",
               "HandleRewardedAdRewarded event received for 1 reward", "hook: reward",
               "HandleRewardedAdClosed event received", "hook: closed",
               "HandleRewardedAdLoaded event received", "HandleRewardedAdLoaded event received"}));
    // One request after the reward, one after the close (the second replaces the first).
    EXPECT_EQ(network().counts().rewarded.requests, 3);
}

// Loads still succeed in this mode, as the wait for both ads requires; it is the show that fails.
class FailingShows : public AdManager {
protected:
    FailingShows() : AdManager(AdMode::Fail) {}
};

TEST_F(FailingShows, AFailedRewardedShowGrantsNothingCallsNoCloseHandlerAndAsksAgain) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return bothLoaded(); }));
    note(hooks().rewardEarned, kRewardClaim, "reward");
    note(hooks().rewardedClosed, kClosedClaim, "closed");
    note(hooks().startMusic, "music on");
    note(hooks().stopMusic, "music off");
    log.clear();
    hub().ShowRewardedAds();
    run(7.f);
    // All four hooks write to the journal, so the absence of "reward" and "closed" is part of the
    // check. The music stopped for the show has to come back even though no ad appeared.
    EXPECT_EQ(journal, (Lines{"music off", "music on"}));
    EXPECT_EQ(logged({"HandleRewarded"}),
              (Lines{"HandleRewardedAdFailedToShow event received with message: Show failed",
                     "HandleRewardedAdLoaded event received"}));
    EXPECT_TRUE(hub().rewardedLoaded());
}

// Load failures of a network without fill, a minute long.
class NoFill : public AdManager {
protected:
    NoFill() : AdManager(AdMode::NoFill) {}
};

TEST_F(NoFill, FailedLoadsAreAskedForAgainAfterADoublingBackOffPerKind) {
    std::vector<double> interstitial;
    std::vector<double> rewarded;
    // The sink stamps each failure with unscaled engine time, one list per kind, to show that each
    // kind keeps its own back-off.
    const int sink = platform::Log::addSink([&](std::string_view line) {
        if (line.starts_with("HandleFailedToReceiveAd event received with message: No fill")) {
            interstitial.push_back(engine.unscaledTime());
        } else if (line.starts_with("HandleRewardedAdFailedToLoad event received with message: "
                                    "No fill")) {
            rewarded.push_back(engine.unscaledTime());
        }
    });
    start(2);
    // The ninth failure falls at 0.5 + 195 = 195.5 s and a tenth would come 64.5 s later, so 200 s
    // holds exactly nine.
    run(200.f);
    // The sink refers to this test's local lists, so it is removed before the assertions, which
    // may leave the test early.
    platform::Log::removeSink(sink);
    // Each attempt takes 0.5 s to fail; the next one waits 1, 2, 4 ... at most 64 s.
    const std::vector<double> gaps = {1.5, 2.5, 4.5, 8.5, 16.5, 32.5, 64.5, 64.5};
    for (const auto* times : {&interstitial, &rewarded}) {
        ASSERT_EQ(times->size(), gaps.size() + 1);
        EXPECT_NEAR(times->front(), 0.5, 2 * kFrame);
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            EXPECT_NEAR((*times)[i + 1] - (*times)[i], gaps[i], 2 * kFrame) << "gap " << i;
        }
    }
    EXPECT_EQ(network().counts().interstitial.requests, 9);
}

TEST_F(AdManager, ALoadThatSucceedsStartsTheBackOffOverAndAFreshRequestReplacesAPendingRetry) {
    network().setOnline(false);
    start(2);
    run(8.f); // failures at 0.5, 2.0 and 4.5 s; the next retry waits 4 s
    // This is the wait the next failure would get, not the 4 s one now running: three failures
    // have used up 1, 2 and 4.
    EXPECT_DOUBLE_EQ(ads().interstitialRetry().nextDelay(), 8.0);
    network().setOnline(true);
    // The pending retry falls due at about 8.5 s and now finds the network online, so the load
    // comes well within the limit.
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }, 10.f));
    EXPECT_DOUBLE_EQ(ads().interstitialRetry().nextDelay(), 1.0);

    // The next failure waits one second again.
    network().setOnline(false);
    // The ad was loaded while online, so it still shows; only the request after its close fails.
    hub().ShowInterstitialAds();
    run(3.7f); // shown, closed at 3 s, asked for again, failed at 3.5 s: retried at 4.5 s
    ASSERT_TRUE(ads().interstitialRetry().pending());
    // Due at 4.5 s and looked at 3.7 s after the show, which leaves 0.8 s.
    EXPECT_NEAR(ads().interstitialRetry().dueAt() - now(), 0.8, 2 * kFrame);
    // A request of the game's own meanwhile takes the retry's place.
    ads().RequestInterstitial();
    EXPECT_FALSE(ads().interstitialRetry().pending());
}

TEST(AdRetrySchedule, DoublesFromOneSecondToSixtyFourAndStartsOverAfterASuccess) {
    AdRetry retry;
    std::vector<double> delays;
    for (int i = 0; i < 9; ++i) {
        // Each call gives back the delay and sets the due time to the given time plus that delay;
        // the seventh failure reaches 64 and later ones stay there.
        delays.push_back(retry.failed(100.0));
    }
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 64, 64}));
    // The last failure at 100 with a delay of 64 is due at 164, and that exact moment already
    // counts as due.
    EXPECT_FALSE(retry.takeDue(163.9));
    EXPECT_TRUE(retry.takeDue(164.0));
    EXPECT_FALSE(retry.takeDue(200.0)) << "taken once";
    retry.succeeded();
    EXPECT_EQ(retry.failed(0.0), 1.0);
}

} // namespace
} // namespace servicestest
