/*
 * Drives the services hub frame by frame against the simulated network and checks what reaches the
 * scene, the music, the reward handlers, the vibration device and the analytics record. A test
 * picks a scene with start(), waits until the ad it needs is loaded, calls the hub, and lets
 * simulated time run. Handlers put on the shared hooks write to the fixture's journal, so one list
 * shows both which hooks fired and in what order. Scene 1 stands for the first level, where
 * interstitials stay away, so tests that need one shown start in scene 2.
 */
#include "tests/services/ServicesFixture.hpp"

#include "platform/services/SimulatedReachability.hpp"

namespace servicestest {
namespace {

using platform::AdMode;

// Three scenes that each hold the services, as the start scene and every level scene do.
class Hub : public ServicesFixture {
protected:
    // The mode goes to the simulated network when the fixture is built, so a derived fixture has
    // to choose it in its constructor.
    explicit Hub(AdMode mode = AdMode::Fill) : ServicesFixture(mode) {
        useScenes({[](Scene& s) { addServices(s); }, [](Scene& s) { addServices(s); },
                   [](Scene& s) { addServices(s); }});
    }

    // Runs until the rewarded ad is loaded, shows it through the hub, and runs until it is over.
    void watchRewarded() {
        // A failed ASSERT leaves this helper and not the test that called it; the caller then goes
        // on to its own checks.
        ASSERT_TRUE(runUntil([&] { return hub().rewardedLoaded(); }));
        hub().ShowRewardedAds();
        run(7.f);
    }
};

TEST_F(Hub, OneHubSurvivesLaterScenesThatHoldOneAndKeepsItsVibrationSwitch) {
    start(0);
    PluginEssentials* first = PluginEssentials::instance.get();
    ASSERT_NE(first, nullptr);
    // A new hub starts with vibration on, so finding the switch still off at the end shows that
    // the first hub's state was kept and not set up afresh.
    first->isVibrationOn = false;
    for (int index : {1, 2}) {
        ASSERT_TRUE(engine.loadNow(index));
        frame();
        EXPECT_EQ(liveHubs(engine), 1) << "after loading scene " << index;
        EXPECT_EQ(PluginEssentials::instance.get(), first);
    }
    // Scene loads leave the survivor scene alone. The hub has to have moved there from scene 0, or
    // it would go with that scene.
    EXPECT_EQ(&first->gameObject().scene(), &engine.survivorScene());
    EXPECT_FALSE(first->isVibrationOn);
    // Every hub that was created set the game-analytics service up, the duplicates too.
    EXPECT_EQ(calls("gameanalytics"), (Lines{"initialize", "initialize", "initialize"}));

    first->Vibrate_Light();
    first->Vibrate_Medium();
    first->Vibrate_Heavy();
    EXPECT_EQ(platform::Vibration::requestCount(), 0);
    EXPECT_TRUE(logged({"Vibrate_"}).empty());
}

TEST_F(Hub, VibratesInThreeStrengthsWhileItsSwitchIsOn) {
    start(0);
    struct Case {
        void (PluginEssentials::*vibrate)();
        int milliseconds;
        Lines lines;
    };
    // The log text does not follow the method names: the light strength logs Vibrate_Low, and the
    // heavy one logs nothing, hence its empty list.
    const Case cases[] = {{&PluginEssentials::Vibrate_Light, 10, {"Vibrate_Low"}},
                          {&PluginEssentials::Vibrate_Medium, 15, {"Vibrate_Medium"}},
                          {&PluginEssentials::Vibrate_Heavy, 20, {}}};
    for (const Case& c : cases) {
        // Log and vibration record start empty for each strength, so a call that did nothing
        // cannot pass on the request of the one before.
        log.clear();
        platform::Vibration::resetRecord();
        (hub().*c.vibrate)();
        EXPECT_EQ(platform::Vibration::lastRequest(), c.milliseconds);
        EXPECT_EQ(logged({"Vibrate_"}), c.lines);
    }
}

TEST_F(Hub, RewardDispatchRunsEveryStepInItsFixedOrderBeforeTheCloseHandlers) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return hub().rewardedLoaded() && hub().interstitialLoaded(); }));
    // Registered out of order, as the pieces of a scene come to life in any order.
    note(hooks().rewardedClosed, kClosedNewItem, "closed: new item");
    note(hooks().rewardEarned, kRewardKeyChest, "key chest");
    note(hooks().rewardEarned, kRewardShop, "shop");
    note(hooks().rewardEarned, kRewardClaim, "claim");
    note(hooks().rewardedClosed, kClosedClaim, "closed: claim");
    note(hooks().rewardEarned, kRewardUpgrades, "upgrades");
    note(hooks().rewardEarned, kRewardNewItem, "new item");
    note(hooks().rewardEarned, kRewardRevive, "revive");
    note(hooks().stopMusic, "music off");
    note(hooks().startMusic, "music on");
    journal.clear();
    watchRewarded();
    // The order within each hook comes from the rank constants, not from the subscriptions above.
    // The music is switched on three times for one ad: once before the first reward step, and
    // twice between the last reward step and the first close handler. All reward steps are
    // therefore over before a close handler looks at their results.
    EXPECT_EQ(journal,
              (Lines{"music off", "music on", "claim", "revive", "new item", "upgrades", "shop",
                     "key chest", "music on", "music on", "closed: claim", "closed: new item"}));
}

// The reward flags of three owners, each handler testing and clearing its own flag.
struct Flags {
    bool claim = false;
    bool upgrade = false;
    bool shop = false;
};

// One way for a rewarded ad to end, the journal it must leave, and the flags still raised
// afterwards.
struct FlagCase {
    AdMode mode;
    Lines granted;
    Flags left;
};

class RewardFlags : public ::testing::WithParamInterface<FlagCase>, public Hub {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
    // used here.
    RewardFlags() : Hub(GetParam().mode) {}

    // The handler clears the flag in the same step that pays, so raising the event again pays
    // nothing. Flag and name are captured by value because the handler outlives this call; the
    // flags themselves are reached through the fixture.
    void grantOn(RankedEvent<>& event, int rank, bool Flags::*flag, std::string name) {
        hold(event.subscribe(rank, [this, flag, name] {
            if (flags.*flag) {
                flags.*flag = false;
                journal.push_back(name);
            }
        }));
    }

    Flags flags;
};

TEST_P(RewardFlags, AreGrantedOnceWhenTheRewardIsEarnedAndOnlyAnUnpaidClaimEndsTheLevel) {
    start(2);
    grantOn(hooks().rewardEarned, kRewardShop, &Flags::shop, "shop");
    grantOn(hooks().rewardEarned, kRewardUpgrades, &Flags::upgrade, "upgrade");
    grantOn(hooks().rewardEarned, kRewardClaim, &Flags::claim, "claim");
    // A claim flag still raised when the ad closes means the reward was not earned: the level
    // ends in victory and the flag stays.
    hold(hooks().rewardedClosed.subscribe(kClosedClaim, [this] {
        // After an earned reward the claim handler has already cleared this flag, because
        // rewardEarned is raised before rewardedClosed. That order is what keeps a paid claim from
        // also ending the level here.
        if (flags.claim) {
            journal.push_back("victory without the bonus");
        }
    }));
    // Raised before the ad is asked for, as all three owners would be waiting at once; one earned
    // reward then pays all three.
    flags = {true, true, true};
    watchRewarded();
    EXPECT_EQ(journal, GetParam().granted);
    EXPECT_EQ(flags.claim, GetParam().left.claim);
    EXPECT_EQ(flags.upgrade, GetParam().left.upgrade);
    EXPECT_EQ(flags.shop, GetParam().left.shop);
}

// Fill earns the reward, so the three are paid in rank order and no flag is left. Close ends the
// ad unearned: just the close handler speaks, and the flags stay. With Fail the ad loads but
// neither hook has an effect, so even the unpaid claim does not end the level.
INSTANTIATE_TEST_SUITE_P(
    ByMode, RewardFlags,
    ::testing::Values(FlagCase{AdMode::Fill, {"claim", "upgrade", "shop"}, {false, false, false}},
                      FlagCase{AdMode::Close, {"victory without the bonus"}, {true, true, true}},
                      FlagCase{AdMode::Fail, {}, {true, true, true}}));

TEST_F(Hub, EveryInterstitialCloseAddsFiftyDiamondsAndARegisteredGiftPaysItsEffect) {
    start(2);
    int diamonds = 0;
    hold(hooks().addLevelDiamonds.subscribe([&](int n) { diamonds += n; }));
    // These two are kept in locals instead of being passed to hold(), because the test has to end
    // them between the rounds.
    platform::Subscription giftCoins =
        hooks().giftCoinEffect.subscribe([this] { journal.push_back("coins fly"); });
    platform::Subscription giftHidden =
        hooks().giftHide.subscribe([this] { journal.push_back("gift hidden"); });
    note(hooks().explodeCue, "explosion");

    // The first round has a gift registered and the second has none, so the same close is seen
    // with and without it.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
        journal.clear();
        hub().ShowInterstitialAds();
        // The total runs on over both rounds, 50 and then 100. Waiting stops on the frame that
        // pays, so the times below are measured from the close.
        ASSERT_TRUE(runUntil([&] { return diamonds == 50 * round; }, 4.f)) << "round " << round;
        EXPECT_FALSE(hub().canShowAds);
        if (round == 1) {
            EXPECT_EQ(journal, (Lines{"coins fly", "explosion"}));
            // 0.7 s falls just short of the 0.75 s delay and the further 0.1 s passes it, which
            // pins the delay from both sides.
            run(0.7f);
            EXPECT_EQ(journal.size(), 2u) << "the gift hides 0.75 s after the close";
            run(0.1f);
            EXPECT_EQ(journal.back(), "gift hidden");
            // The gift pickup is gone: the next close pays the diamonds alone.
            giftCoins.reset();
            giftHidden.reset();
        } else {
            // The wait is longer than the gift's delay, so a late effect would be caught. The
            // explosion handler is still subscribed: the empty journal shows that its cue, too,
            // stays away without a gift.
            run(1.f);
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(Hub, AnInterstitialAskedForInTheFirstLevelNeitherStopsTheMusicNorShows) {
    start(1);
    // Waiting for a loaded ad rules out the other reason for showing nothing, so the level alone
    // must account for the result.
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    note(hooks().stopMusic, "music off");
    hub().ShowInterstitialAds();
    run(4.f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(network().counts().interstitial.shows, 0);
    EXPECT_TRUE(logged({"Showing ads"}).empty());
}

TEST_F(Hub, StopsTheMusicForAnAdOnlyWhenOneWillShow) {
    start(2);
    note(hooks().stopMusic, "music off");
    // Just asked for, nothing loaded yet: nothing shows, so the music plays on.
    hub().ShowRewardedAds();
    frame();
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(runUntil([&] { return hub().rewardedLoaded() && hub().interstitialLoaded(); }));
    hub().ShowRewardedAds();
    // No frame runs between the call and this check: the music has to stop inside ShowRewardedAds
    // itself.
    EXPECT_EQ(journal, (Lines{"music off"}));
    run(7.f);
    // Two requests to show, but one show: the early one is dropped and not kept until an ad has
    // loaded.
    EXPECT_EQ(network().counts().rewarded.shows, 1);
}

TEST_F(Hub, WithoutAConnectionAtTheFirstFrameNoAdIsEverAskedForAndNothingStopsTheMusic) {
    // Must come before start(), which already runs the first frame, where the hub decides whether
    // to ask for ads.
    services.reachability->setOnline(false);
    start(2);
    note(hooks().stopMusic, "music off");
    EXPECT_FALSE(hub().isNetOn);
    hub().ShowInterstitialAds();
    hub().ShowRewardedAds();
    // One frame after the connection returns the hub reports it again, yet that does not make up
    // for the ad requests skipped at the start.
    services.reachability->setOnline(true);
    frame();
    EXPECT_TRUE(hub().isNetOn);
    EXPECT_TRUE(hub().IsInternetAvaliable());
    run(3.f);
    const auto c = network().counts();
    EXPECT_EQ(c.banner.requests + c.interstitial.requests + c.rewarded.requests, 0);
    EXPECT_TRUE(logged({"Requesting ads"}).empty());
    EXPECT_TRUE(journal.empty());
}

// What each level operation sends, in order, to the services that are there.
struct FanOutCase {
    // The operation is a member pointer so that one test body can run each of them with the same
    // level name.
    void (PluginEssentials::*operation)(const std::string&);
    bool reporters;
    // The exact records expected, in order and without their time; an extra report fails the
    // comparison as much as a missing one.
    std::vector<nlohmann::json> sent;
};

class FanOut : public ::testing::WithParamInterface<FanOutCase>, public ServicesFixture {};

// These builders fix the level at "2", the name the test passes. Keys and value types must match
// exactly: the level is a string, and Flurry's key ends in a colon and a space where Facebook's
// does not.
nlohmann::json tenjin(const char* name) {
    return {{"service", "tenjin"}, {"call", "event"}, {"name", name}, {"value", "2"}};
}
nlohmann::json flurry(const char* name) {
    return {{"service", "flurry"},
            {"call", "event"},
            {"name", name},
            {"params", {{"LevelName: ", "2"}}},
            {"timed", true}};
}
nlohmann::json facebook(const char* name) {
    return {{"service", "facebook"},
            {"call", "logAppEvent"},
            {"name", name},
            {"params", {{"LevelName", "2"}}}};
}
nlohmann::json gameAnalytics(const char* status) {
    return {
        {"service", "gameanalytics"}, {"call", "progression"}, {"status", status}, {"level", "2"}};
}

TEST_P(FanOut, ReachesTenjinFlurryFacebookAndGameAnalyticsInThisOrder) {
    const bool reporters = GetParam().reporters;
    useScenes({[reporters](Scene& s) { addServices(s, reporters); }});
    start(0);
    frame(); // the Facebook client's initialisation has completed
    // Start-up has already written records of its own. Remembering the count here leaves those of
    // the operation alone for the comparison.
    const std::size_t before = analytics().size();
    (hub().*GetParam().operation)("2");
    std::vector<nlohmann::json> sent;
    const auto all = analytics();
    for (std::size_t i = before; i < all.size(); ++i) {
        nlohmann::json j = all[i];
        // The time depends on when the record was written, so it is taken out before comparing.
        j.erase("time");
        // Asking whether the client is up is no report.
        if (j["call"] != "getInstance" && j["call"] != "isInitialized") {
            sent.push_back(j);
        }
    }
    EXPECT_EQ(sent, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevelOperation, FanOut,
    ::testing::Values(
        FanOutCase{&PluginEssentials::LevelStarted,
                   true,
                   {tenjin("LevelStart"), flurry("LevelStarted"), facebook("LevelStarted"),
                    gameAnalytics("start")}},
        FanOutCase{&PluginEssentials::LevelCompleted,
                   true,
                   {tenjin("LevelCompleted"), flurry("LevelCompleted"), facebook("LevelCompleted"),
                    gameAnalytics("complete")}},
        FanOutCase{&PluginEssentials::LevelFailed,
                   true,
                   {tenjin("LevelFailed"), flurry("LevelFailed"), facebook("LevelFailed"),
                    gameAnalytics("fail")}},
        // Without the Flurry and Facebook reporters in the scene only those two are left.
        FanOutCase{&PluginEssentials::LevelStarted,
                   false,
                   {tenjin("LevelStart"), gameAnalytics("start")}}));

} // namespace
} // namespace servicestest
