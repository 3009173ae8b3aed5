/*
 * Checks the start-up of the three analytics reporters and the counter that leads to the store's
 * review prompt. The reporter tests load a scene holding the services and read the calls back from
 * the analytics record, where order matters. The review tests load a scene with nothing but the
 * prompt, again and again; the count passes from one start to the next through the save store.
 */
#include "tests/services/ServicesFixture.hpp"

#include "platform/services/OutsideServices.hpp"
#include "platform/services/SimulatedFacebook.hpp"
#include "platform/services/SimulatedStoreReview.hpp"
#include "services/InAppReview.hpp"

namespace servicestest {
namespace {

class Reporters : public ServicesFixture {
protected:
    Reporters() {
        useScenes({[](Scene& s) { addServices(s); }});
    }
    // Replaces the Facebook client by one whose initialisation fails.
    void facebookFailsToStart() {
        // The completion is posted to the engine's main-thread queue, so the failure arrives there
        // and not inside the init call.
        platform::Engine* e = &engine;
        services.services->setFacebook(std::make_unique<platform::SimulatedFacebook>(
            *services.analytics,
            [e](std::function<void()> f) { e->mainThreadQueue().post(std::move(f)); }, false));
    }
};

TEST_F(Reporters, FlurryIsBuiltAndSendsItsStartUpEventsOnTheFirstFrame) {
    start(0);
    EXPECT_EQ(calls("flurry"),
              (Lines{"build", "getAgentVersion", "getReleaseVersion", "setAge", "setGender",
                     "setReportLocation", "setUserProperty", "event StartUp", "event StartUpTimed",
                     "endTimedEvent StartUpTimed"}));
    EXPECT_EQ(
        logged({"AgentVersion", "ReleaseVersion", "Event"}),
        (Lines{"AgentVersion: 140", "ReleaseVersion: 14.0.0", "EventRecorded", "EventRecorded"}));
    // The call list above has already shown that these records exist, so the conditions here
    // cannot all be passed over unnoticed.
    for (const auto& j : analytics()) {
        if (j["call"] == "setAge") {
            EXPECT_EQ(j["age"], 36);
        } else if (j["call"] == "setGender") {
            EXPECT_EQ(j["gender"], "female");
        } else if (j["call"] == "event" && j["name"] == "StartUpTimed") {
            EXPECT_EQ(j["params"],
                      (nlohmann::json{{"Author", "Flurry"}, {"Status", "Registered"}}));
            EXPECT_EQ(j["timed"], true);
        }
    }
}

TEST_F(Reporters, FacebookActivatesOnceItsClientIsUpAndOnlyLogsAFailedStart) {
    start(0);
    // The first question finds the client down and leads to init; the second, after init
    // completes, finds it up and activates the app.
    EXPECT_EQ(calls("facebook"), (Lines{"isInitialized", "init", "isInitialized", "activateApp"}));

    // The run's hub is gone; the next scene's reporter meets a client that fails to start.
    engine.Destroy(hub().gameObject());
    frame();
    ServicesFixture::log.clear();
    // Has to come before the scene starts, because the reporter initialises whichever client it
    // meets then.
    facebookFailsToStart();
    start(0);
    EXPECT_EQ(logged({"Failed to Initialize"}), (Lines{"Failed to Initialize the Facebook SDK"}));
    // Its level reports are not sent; the other services still get theirs.
    FaceBookScript::instance->LevelStarted("3");
    // The last record is the question whether the client is up: the report stopped there, with no
    // logAppEvent after it.
    EXPECT_EQ(calls("facebook").back(), "isInitialized");
}

TEST_F(Reporters, TenjinConnectsOnItsFirstFrameAndAgainEachTimeTheGameComesBack) {
    start(0);
    // Counts over the whole record since the test began, so the totals below go 1, 1, 2, 2.
    auto connects = [&] {
        Lines c = calls("tenjin");
        return std::count(c.begin(), c.end(), "connect");
    };
    EXPECT_EQ(calls("tenjin"), (Lines{"getInstance", "setAppStoreType", "connect"}));
    platform::AppFocus::lost();
    run(1.f);
    EXPECT_EQ(connects(), 1) << "losing the focus does not reconnect";
    platform::AppFocus::regained();
    frame();
    EXPECT_EQ(connects(), 2);
    platform::AppFocus::regained(); // never lost: no return from the background
    frame();
    EXPECT_EQ(connects(), 2);
    for (const auto& j : analytics()) {
        if (j["call"] == "setAppStoreType") {
            EXPECT_EQ(j["store"], "googleplay");
        }
    }
}

// The start scene with the review prompt, started again and again.
class ReviewPrompt : public ServicesFixture {
protected:
    ReviewPrompt() {
        useScenes({[](Scene& s) { s.CreateObject("Review").AddComponent<InAppReview>(); }});
    }
    // One start of the game: loads the scene, gives the prompt's flow a quarter of a second, and
    // returns the saved count. The default of -1 tells a count that was never saved from one that
    // went back to 0. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    int startOnce() {
        EXPECT_TRUE(engine.loadNow(0));
        run(0.25f);
        return platform::SaveStore::GetInt("loadedTimes", -1);
    }
    platform::SimulatedStoreReview& store() { return *services.storeReview; }
};

TEST_F(ReviewPrompt, CountsFiveStartsThenAsksTheStoreAndStartsOver) {
    std::vector<int> saved;
    for (int i = 0; i < 10; ++i) {
        saved.push_back(startOnce());
        // This is the fifth start. It logs twice, first the 5 that triggers the prompt and then
        // the 0 it goes back to, so five starts give six lines and a 5 is never found in the saved
        // counts.
        if (i == 4) {
            EXPECT_EQ(logged({"Count ="}), (Lines{"Count =1", "Count =2", "Count =3", "Count =4",
                                                  "Count =5", "Count =0"}));
            EXPECT_EQ(store().requests(), 1);
            EXPECT_EQ(store().launches(), 1);
        }
    }
    EXPECT_EQ(saved, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(store().requests(), 2);
}

TEST_F(ReviewPrompt, AFailedStepEndsTheFlowSilently) {
    struct Case {
        bool failRequest;
        bool failLaunch;
        int launches;
    };
    // A failed request ends the flow before the launch; a failed launch still counts as one
    // launch.
    for (const Case& c : {Case{true, false, 0}, Case{false, true, 1}}) {
        // The store's counters run on across the cases, so each case compares the difference.
        const int launchesBefore = store().launches();
        store().setFailures(c.failRequest, c.failLaunch);
        // One short of the limit, so the next start reaches 5 and asks. The count goes back to 0
        // even though the flow fails, so the next attempt is another five starts away.
        platform::SaveStore::SetInt("loadedTimes", 4);
        ServicesFixture::log.clear();
        EXPECT_EQ(startOnce(), 0);
        EXPECT_EQ(store().launches() - launchesBefore, c.launches);
        EXPECT_EQ(logged({"Count ="}), (Lines{"Count =5", "Count =0"}));
    }
}

TEST_F(ReviewPrompt, ADamagedCountStillLeadsToThePromptAndNeverGrowsWithoutEnd) {
    struct Case {
        int stored;
        int savedAfter;
        int requests;
    };
    // A stored 9 is past the limit and prompts at once, as does the largest int, which cannot be
    // counted up any further. A stored -3 is taken as 0: the start saves 1, not -2, and asks for
    // nothing.
    for (const Case& c : {Case{9, 0, 1}, Case{2147483647, 0, 1}, Case{-3, 1, 0}}) {
        const int before = store().requests();
        platform::SaveStore::SetInt("loadedTimes", c.stored);
        EXPECT_EQ(startOnce(), c.savedAfter) << c.stored;
        EXPECT_EQ(store().requests() - before, c.requests) << c.stored;
    }
}

} // namespace
} // namespace servicestest
