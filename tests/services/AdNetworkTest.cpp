/*
 * Drives a simulated ad network through loads, shows and closes, and checks which events reach the
 * game, in which order and when. Handlers wrapped by platform::handOver carry an event from the
 * network's thread to the game thread, where it adds a line to the shared journal that the tests
 * compare. An ad gets its handlers first, then LoadAd, then Show once it has loaded. The later
 * tests run a network on the wall clock, lay the ad card over a game button and tap it, and check
 * the card's texts without an engine.
 */
#include "tests/services/ServicesFixture.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/HandOver.hpp"
#include "platform/services/InterstitialAd.hpp"
#include "platform/services/RewardedAd.hpp"
#include "platform/ui/AdOverlay.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace servicestest {
namespace {

using platform::AdMode;

// Notes every frame's per-frame and late steps, and runs a job once in its next per-frame step.
class FrameNotes : public platform::Component {
public:
    // The job is moved out and the member cleared before the call, so it runs once and may itself
    // set a job for the next frame. The update line is noted first, which puts whatever the job
    // notes between the frame's update and late lines.
    void Update() override {
        notes->push_back("update " + std::to_string(platform::Time::frameCount()));
        if (job) {
            auto j = std::move(job);
            job = nullptr;
            j();
        }
    }
    void LateUpdate() override {
        notes->push_back("late " + std::to_string(platform::Time::frameCount()));
    }
    // Borrowed, not owned, and used without a check, so it must be set before the first frame
    // runs.
    Lines* notes = nullptr;
    std::function<void()> job;
};

// Inside a handler this gives the frame that handled the event: at("loaded") run in frame 33 gives
// "loaded 33".
std::string at(const std::string& what) {
    return what + " " + std::to_string(platform::Time::frameCount());
}

class AdEvents : public ServicesFixture {
protected:
    explicit AdEvents(AdMode mode = AdMode::Fill) : ServicesFixture(mode) {}

    // A handler for the network's thread that notes, on the game thread, what came.
    template <class... Args> std::function<void(Args...)> noting(std::string name) {
        // The event's arguments are dropped; its name and frame are enough for the order checks.
        // The name is captured by copy because the handler outlives this call.
        return platform::handOver<Args...>(engine.mainThreadQueue(), owner(),
                                           [this, name](Args...) { journal.push_back(at(name)); });
    }
};

TEST_F(AdEvents, ComeFromTheNetworksThreadAndReachTheGameAtTheHandOverStepOnly) {
    auto& notes = scene().CreateObject("Notes").AddComponent<FrameNotes>();
    notes.notes = &journal;
    auto ad = network().CreateInterstitial("unit");
    const std::thread::id game = std::this_thread::get_id();
    std::thread::id raisedOn;
    std::thread::id handledOn;
    // Built by hand instead of with noting because it also records the thread it runs on.
    auto loaded = platform::handOver<>(engine.mainThreadQueue(), owner(), [&] {
        handledOn = std::this_thread::get_id();
        journal.push_back(at("loaded"));
    });
    // The outer lambda is what the network calls, so it sees the raising thread; the wrapped
    // handler it then calls sees the handling one.
    ad->setHandlers({[&, loaded] {
                         raisedOn = std::this_thread::get_id();
                         loaded();
                     },
                     noting<const platform::AdError&>("failed"), noting<>("opening"),
                     noting<>("closed")});
    notes.job = [&] {
        ad->LoadAd({});
        journal.push_back(at("load called"));
    };
    frame(); // frame 1 asks for the load
    ASSERT_TRUE(runUntil([&] { return ad->IsLoaded(); }, 2.f));
    // The comparison below takes six lines from "update 32" on, so the frames have to go on until
    // "update 34" has been noted.
    run(kFrame * 2);
    // 0.5 s later (32 frames): after that frame's late steps, before the next frame's steps.
    const Lines expected = {"update 32", "late 32",   "update 33",
                            "late 33",   "loaded 33", "update 34"};
    auto first = std::find(journal.begin(), journal.end(), "update 32");
    ASSERT_NE(first, journal.end());
    EXPECT_EQ(Lines(first, first + 6), expected);
    EXPECT_EQ(Lines(journal.begin(), journal.begin() + 3),
              (Lines{"update 1", "load called 1", "late 1"}));
    EXPECT_NE(raisedOn, game);
    EXPECT_EQ(handledOn, game);

    // A show is never answered inside the call: its opening comes at the same frame's hand-over.
    journal.clear();
    notes.job = [&] {
        ad->Show();
        journal.push_back(at("show called"));
    };
    frame();
    // Read after the frame has run, the count still names that frame, so all four lines must carry
    // the same number.
    const std::string f = std::to_string(platform::Time::frameCount());
    EXPECT_EQ(journal, (Lines{"update " + f, "show called " + f, "late " + f, "opening " + f}));
}

// What one ad of each kind goes through in a mode: its load, then (when loaded) its show, each
// event with its time in seconds after the call that led to it.
struct ModeCase {
    AdMode mode;
    Lines interstitial;
    Lines rewarded;
};

// The parameter is set by GoogleTest before the fixture is built, which lets the constructor
// choose the network's mode from it.
class Modes : public ::testing::WithParamInterface<ModeCase>, public AdEvents {
protected:
    Modes() : AdEvents(GetParam().mode) {}

    std::string stamp(const std::string& what) {
        std::ostringstream s;
        s << what << "@" << std::round((now() - since) * 10.0) / 10.0;
        return s.str();
    }
    template <class... Args> std::function<void(Args...)> timed(std::string name) {
        return platform::handOver<Args...>(engine.mainThreadQueue(), owner(),
                                           [this, name](Args... args) {
                                               std::string n = name;
                                               // An event with one argument gets that argument's
                                               // message added, as in "failed(No fill)"; the branch
                                               // is compiled out for events that carry nothing.
                                               if constexpr (sizeof...(Args) == 1) {
                                                   n += "(" + (args.message, ...) + ")";
                                               }
                                               journal.push_back(stamp(n));
                                           });
    }
    // Loads, and once loaded shows, then runs until nothing more can happen.
    template <class Ad> Lines lifeOf(Ad& ad) {
        journal.clear();
        since = now();
        ad.LoadAd({});
        // Waits past the slow mode's 20 s load, but a failed load puts a line in the journal and
        // ends the wait at once.
        runUntil([&] { return ad.IsLoaded() || !journal.empty(); }, 25.f);
        if (ad.IsLoaded()) {
            // The clock starts again at the show, so the times of opening, reward and close count
            // from Show and not from LoadAd.
            since = now();
            ad.Show();
        }
        // Outlasts the longest show in the table, which closes after 5 s, so a late or doubled
        // event would still land in the journal.
        run(8.f);
        return journal;
    }

    // Time of the call that stamp measures from; lifeOf sets it right before LoadAd and again
    // before Show.
    double since = 0.0;
};

TEST_P(Modes, GiveTheEventsOfTheirTable) {
    auto interstitial = network().CreateInterstitial("unit");
    interstitial->setHandlers({timed<>("loaded"), timed<const platform::AdError&>("failed"),
                               timed<>("opening"), timed<>("closed")});
    EXPECT_EQ(lifeOf(*interstitial), GetParam().interstitial);

    auto rewarded = network().CreateRewarded("unit");
    // Handlers go by position: a rewarded ad has failedToShow after opening, and reward before
    // closed. The reward has its own hand-over because timed would read a message from its
    // argument.
    rewarded->setHandlers(
        {timed<>("loaded"), timed<const platform::AdError&>("failed"), timed<>("opening"),
         timed<const platform::AdError&>("failedToShow"),
         platform::handOver<const platform::Reward&>(
             engine.mainThreadQueue(), owner(),
             [this](const platform::Reward&) { journal.push_back(stamp("reward")); }),
         timed<>("closed")});
    EXPECT_EQ(lifeOf(*rewarded), GetParam().rewarded);
    // The comparison turns into 1 or 0: one reward where the ad runs to its end, none where it
    // fails or is closed early. The interstitial shown before on the same network must not add to
    // it.
    const int rewards = GetParam().mode == AdMode::Fill || GetParam().mode == AdMode::Slow;
    EXPECT_EQ(network().counts().rewards, rewards);
}

const Lines kShownInterstitial = {"opening@0", "closed@3"};
// The reward and the close fall in the same tenth of a second, so the list also fixes their order:
// the reward comes first.
const Lines kPaidRewarded = {"opening@0", "reward@5", "closed@5"};

Lines loadedThen(double at, const Lines& show) {
    std::ostringstream s;
    s << "loaded@" << at;
    Lines out{s.str()};
    out.insert(out.end(), show.begin(), show.end());
    return out;
}

// Fail lets the load through and refuses just the rewarded show, so its interstitial lives as in
// Fill. Close ends the rewarded ad at 2 s, short of the 5 s its reward needs, so no reward line is
// expected.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, Modes,
    ::testing::Values(
        ModeCase{AdMode::Fill, loadedThen(0.5, kShownInterstitial), loadedThen(0.5, kPaidRewarded)},
        ModeCase{AdMode::NoFill, {"failed(No fill)@0.5"}, {"failed(No fill)@0.5"}},
        ModeCase{AdMode::Fail, loadedThen(0.5, kShownInterstitial),
                 loadedThen(0.5, {"failedToShow(Show failed)@0"})},
        ModeCase{AdMode::Slow, loadedThen(20, kShownInterstitial), loadedThen(20, kPaidRewarded)},
        ModeCase{AdMode::Close, loadedThen(0.5, kShownInterstitial),
                 loadedThen(0.5, {"opening@0", "closed@2"})}));

TEST_F(AdEvents, WithoutAConnectionEveryLoadFailsAndADestroyedAdRaisesNothing) {
    network().setOnline(false);
    auto offline = network().CreateInterstitial("unit");
    offline->setHandlers({noting<>("loaded"), noting<const platform::AdError&>("failed"),
                          noting<>("opening"), noting<>("closed")});
    offline->LoadAd({});
    // The connection is back before the first load's answer is due, yet that load must still fail:
    // what counts is the state when LoadAd was called.
    network().setOnline(true);
    auto destroyed = network().CreateInterstitial("unit");
    destroyed->setHandlers({noting<>("loaded other"), noting<const platform::AdError&>("failed"),
                            noting<>("opening"), noting<>("closed")});
    destroyed->LoadAd({});
    destroyed->Destroy();
    run(1.f);
    // The load was called before the first frame, so its answer after 32 frames lands in frame 32.
    // A single line also proves that the destroyed ad stayed silent, since an event of its own
    // would add another.
    EXPECT_EQ(journal, (Lines{"failed 32"}));
    EXPECT_EQ(network().pendingEvents(), 0u);
}

TEST_F(AdEvents, OnTheWallClockAFullScreenAdStaysUntilThePlayerClosesIt) {
    // Ten milliseconds keep the real waiting short. The interstitial's time is that short too, so
    // the test can tell an ad that stays up from one that ends by itself.
    platform::AdTiming quick;
    quick.load = 0.01;
    quick.interstitial = 0.01;
    platform::SimulatedAdNetwork wall(AdMode::Fill, platform::AdClock::Wall, {}, quick);
    auto ad = wall.CreateInterstitial("unit");
    ad->setHandlers({noting<>("loaded"), noting<const platform::AdError&>("failed"),
                     noting<>("opening"), noting<>("closed")});
    // Frames go by in real time until what is waited for has come.
    auto until = [&](const std::function<bool()>& done) {
        // At least 1 ms passes per turn, so the wait gives up after 5 s or a little more. Each
        // turn runs a frame because events reach the journal in frames only.
        for (int i = 0; i < 5000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        return done();
    };
    ad->LoadAd({});
    ASSERT_TRUE(until([&] { return journal.size() == 1; }));
    ad->Show();
    ASSERT_TRUE(until([&] { return journal.size() == 2; }));
    // Five times the ad's own 10 ms: an ad that closed by its timing would be gone by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frame();
    EXPECT_EQ(wall.state().fullScreen, platform::AdScreenState::Kind::Interstitial);
    wall.closeByPlayer();
    ASSERT_TRUE(until([&] { return journal.size() == 3; }));
    // Real time decides the frame number, so just the event's name is compared.
    EXPECT_EQ(journal[2].substr(0, 6), "closed");
    EXPECT_EQ(wall.state().fullScreen, platform::AdScreenState::Kind::None);
}

// The window's ad card, on a full-screen button of the game.
class Overlay : public AdEvents {
protected:
    Overlay() {
        auto& ui = engine.addSubsystem(std::make_unique<platform::UiSystem>());
        ui.attachAdScreen(network());
        overlay = ui.adOverlay();
        GameObject& canvas = scene().CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        GameObject& b = scene().CreateObject("Behind", &canvas);
        auto& rect = b.AddComponent<platform::UiRect>();
        // Anchors in opposite corners with no extra size stretch the button over the whole canvas,
        // so a tap that got past the card would hit it wherever it landed.
        rect.anchorMin = {0.f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        b.AddComponent<platform::Image>();
        b.AddComponent<platform::Button>().onClick.AddListener([this] { ++gameClicks; });
    }

    // Taps the card's close button (screen fractions, y from the top).
    void tapClose() {
        // The layout has y going up from the bottom and the tap wants it from the top, hence the
        // flip: a centre at y 1216 gives 1 - 1216 / 1280 = 0.05.
        const auto l = platform::AdOverlay::layout({720.f, 1280.f}, overlay->state());
        const glm::vec2 c = l.closeButton.center();
        input->injectTap(c.x / 720.f, 1.f - c.y / 1280.f);
        run(kFrame * 3);
    }

    const platform::AdOverlay* overlay = nullptr;
    int gameClicks = 0;
};

TEST_F(Overlay, ARewardedAdClosedBeforeItsEndPaysNothingAndTheGameUnderItGetsNoTap) {
    auto ad = network().CreateRewarded("unit");
    ad->setHandlers({noting<>("loaded"), noting<const platform::AdError&>("failed"),
                     noting<>("opening"), noting<const platform::AdError&>("failedToShow"),
                     noting<const platform::Reward&>("reward"), noting<>("closed")});
    ad->LoadAd({});
    run(1.f);
    ad->Show();
    run(1.f);
    // One second into a reward due at 5 s leaves 4.
    EXPECT_EQ(platform::AdOverlay::texts(overlay->state()).status, "Reward in 4");
    journal.clear();
    tapClose();
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal.front().substr(0, 6), "closed");
    // Runs past the moment the reward would have been due, to catch one that is paid after the
    // close.
    run(6.f);
    EXPECT_EQ(network().counts().rewards, 0);
    EXPECT_EQ(overlay->state().fullScreen, platform::AdScreenState::Kind::None);
    EXPECT_EQ(gameClicks, 0);
    // With the card gone, the game's button takes taps again.
    input->injectTap(0.5f, 0.5f);
    run(kFrame * 3);
    EXPECT_EQ(gameClicks, 1);
}

TEST(AdCard, SaysWhatTheAdIsAndWhenItMayBeClosed) {
    using Kind = platform::AdScreenState::Kind;
    struct Case {
        Kind kind;
        double shownFor;
        bool rewardEarned;
        bool testAd;
        const char* note;
        const char* status;
        const char* close;
        bool closable;
    };
    // Time left is rounded up: 3.0 - 0.2 = 2.8 shows as 3, and 5.0 - 0.5 = 4.5 as 5. At exactly
    // 3.0 the interstitial can already be closed. A rewarded ad can be closed from the start, but
    // its button says that this costs the reward.
    const Case cases[] = {
        {Kind::Interstitial, 0.2, false, false, "", "Closes in 3", "Close in 3", false},
        {Kind::Interstitial, 3.0, false, true, "Test ad", "", "Close", true},
        {Kind::Rewarded, 0.5, false, false, "", "Reward in 5", "Skip (no reward)", true},
        {Kind::Rewarded, 5.0, true, true, "Test ad", "Reward earned", "Close", true},
    };
    for (const Case& c : cases) {
        platform::AdScreenState s;
        s.fullScreen = c.kind;
        s.shownFor = c.shownFor;
        s.closableAfter = c.kind == Kind::Interstitial ? 3.0 : 0.0;
        s.rewardAfter = c.kind == Kind::Rewarded ? 5.0 : 0.0;
        s.rewardEarned = c.rewardEarned;
        s.testAd = c.testAd;
        const auto t = platform::AdOverlay::texts(s);
        EXPECT_EQ(t.title, "Advertisement");
        EXPECT_EQ(t.note, c.note);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.close, c.close);
        EXPECT_EQ(t.closable, c.closable);
    }
}

} // namespace
} // namespace servicestest
