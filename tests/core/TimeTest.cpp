/*
 * Checks the engine's clocks: fixed steps against frame time, the limits on frame time and time
 * scale, and the holds that override the scale for a while. Most tests drive the engine by step()
 * or run() and read a probe's counters beside the engine's own times. The scale the game sets and
 * the one a hold imposes are separate: setting the former under a hold shows only once the hold is
 * let go. A hold takes no engine argument, so the tests must have the right engine alive when they
 * make one.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Subsystem.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TimeScaleHold.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace coretest {
namespace {

// Counts fixed steps as a subsystem gets them, to be compared with the count a component gets in
// the same run.
class FixedStepCounter : public platform::Subsystem {
public:
    void fixedStep(float dt) override {
        ++steps;
        lastDt = dt;
    }
    int steps = 0;
    float lastDt = 0.f;
};

class Clocks : public CoreFixture {};

struct FixedCase {
    int fps;
    float scale;
    // One second of real time is scale seconds of game time, so this is scale / 0.02: 0.5 gives 25
    // and 2 gives 100, whatever the frame rate.
    int expectedSteps; // over one second of real time
};

TEST(FixedSteps, FollowGameTimeInStepsOfTwentyMilliseconds) {
    for (const FixedCase& c :
         {FixedCase{60, 1.f, 50}, FixedCase{30, 1.f, 50}, FixedCase{50, 1.f, 50},
          FixedCase{144, 1.f, 50}, FixedCase{60, 0.f, 0}, FixedCase{60, 0.5f, 25},
          FixedCase{60, 2.f, 100}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps at scale " << c.scale);
        // A new engine for each case starts the clocks and counters from zero.
        platform::Engine engine;
        auto& counter = engine.addSubsystem(std::make_unique<FixedStepCounter>());
        CoreProbe& p = engine.activeScene().CreateObject("P").AddComponent<CoreProbe>("P");
        p.traceSteps = false;
        engine.step(0.f); // first frame
        engine.setTimeScale(c.scale);
        const float dt = 1.f / static_cast<float>(c.fps);
        engine.run(1.f, dt);
        // The opening frame of no length adds one: 60 fps gives 61 frames.
        EXPECT_EQ(engine.frameCount(), static_cast<unsigned long long>(c.fps) + 1);
        // The last step falls due right at the end of the run, so rounding in the summed frame
        // times must neither lose a step nor add one.
        EXPECT_EQ(p.fixedUpdates, c.expectedSteps);
        EXPECT_EQ(counter.steps, c.expectedSteps);
        // At scale 0 no fixed step runs, so there is no step length to look at.
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(p.fixedDeltaTimeSeen, 0.02f);
            EXPECT_FLOAT_EQ(counter.lastDt, 0.02f);
        }
        EXPECT_FLOAT_EQ(p.lastDeltaTime, dt * c.scale);
        EXPECT_NEAR(engine.gameTime(), c.scale, 1e-5);
        EXPECT_NEAR(engine.unscaledTime(), 1.0, 1e-5);
    }
}

TEST_F(Clocks, FrameTimeThatMakesNoSenseCountsAsZeroAndHugeOnesAreCapped) {
    CoreProbe& p = probe("P");
    p.traceSteps = false;
    engine.step(0.f);
    // Infinity is among the values that count as zero; the cap is for finite times, as with the
    // 1000 s below.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -1.f, std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        const int updates = p.updates;
        engine.step(bad);
        EXPECT_EQ(p.updates, updates + 1); // the frame still runs
        EXPECT_EQ(p.lastDeltaTime, 0.f);
        EXPECT_EQ(engine.gameTime(), 0.0);
        EXPECT_EQ(engine.unscaledTime(), 0.0);
    }
    EXPECT_EQ(p.fixedUpdates, 0);

    engine.step(1000.f);
    EXPECT_FLOAT_EQ(p.lastDeltaTime, platform::Engine::kMaximumDeltaTime);
    EXPECT_NEAR(engine.gameTime(), platform::Engine::kMaximumDeltaTime, 1e-6);
    EXPECT_EQ(p.fixedUpdates, 16); // 0.333 s of fixed steps, the rest is dropped
}

TEST_F(Clocks, PausedGameStillRunsFramesWithZeroFrameTime) {
    CoreProbe& p = probe("P");
    p.traceSteps = false;
    engine.step(kFrame);
    engine.setTimeScale(0.f);
    const double before = engine.gameTime();
    engine.run(1.f);
    // One frame before the pause and 60 during it.
    EXPECT_EQ(p.updates, 61);
    EXPECT_EQ(p.lastDeltaTime, 0.f);
    EXPECT_EQ(engine.gameTime(), before);
    EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), kFrame);
    EXPECT_FLOAT_EQ(platform::Time::unscaledDeltaTime(), kFrame);
    // The first frame's time is shorter than a fixed step and the pause adds nothing to it, so
    // none falls due.
    EXPECT_EQ(p.fixedUpdates, 0);
}

TEST_F(Clocks, TimeScaleIsClampedAndNaNIsIgnored) {
    struct Case {
        float set;
        float expected;
    };
    // The order matters: NaN comes right after 0.25 and must leave that in force. The others are
    // clamped to the range 0 to 100.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-1.f, 0.f}, Case{1e9f, 100.f},
                          Case{std::numeric_limits<float>::infinity(), 100.f}, Case{0.25f, 0.25f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.25f}}) {
        platform::Time::setTimeScale(c.set);
        EXPECT_EQ(platform::Time::timeScale(), c.expected) << c.set;
    }
}

TEST_F(Clocks, RunCountsWholeFramesAndRefusesNonsense) {
    // As a float, 0.1 is slightly more than a tenth, so five frames exceed 0.5 by a hair; they
    // must still count as five.
    engine.run(0.5f, 0.1f);
    EXPECT_EQ(engine.frameCount(), 5u);
    engine.run(1.f, 0.f);
    engine.run(1.f, -0.1f);
    engine.run(std::numeric_limits<float>::quiet_NaN());
    engine.run(1.f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(engine.frameCount(), 5u);
}

TEST_F(Clocks, GameClockInsideFixedStepsIsTheFixedClock) {
    CoreProbe& p = probe("P");
    p.traceSteps = false;
    std::vector<double> seen;
    p.onFixedUpdate = [&seen](CoreProbe&) { seen.push_back(platform::Time::timeAsDouble()); };
    engine.step(0.f);
    // Two frames of 0.05 s: the first holds the steps at 0.02 and 0.04, the second those at 0.06,
    // 0.08 and 0.10. Each step must read its own time, not the 0.05 or 0.10 of its frame.
    engine.run(0.1f, 0.05f);
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i], 0.02 * static_cast<double>(i + 1), 1e-6);
    }
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

struct PauseCase {
    const char* what;
    float inForce;        // the game's scale when the pause begins
    float setWhilePaused; // < 0: the game leaves it alone
    float afterwards;     // the scale once the pause is let go
};

// A pause holds the clock still whatever the game sets under it, and lets go to exactly the
// scale in force: an ad's 0 stays 0, a slow-motion finish's 0.3 stays 0.3, and an ad that
// closed under the pause (setting 1) is not undone.
TEST_F(Clocks, APauseHoldsTheClockAndGivesBackTheScaleInForce) {
    const PauseCase cases[] = {
        {"plain play", 1.f, -1.f, 1.f},
        {"a full-screen ad", 0.f, -1.f, 0.f},
        {"a slow-motion finish", 0.3f, -1.f, 0.3f},
        {"an ad closing under the pause", 0.f, 1.f, 1.f},
        {"a slow motion begun under the pause", 1.f, 0.3f, 0.3f},
    };
    CoreProbe& p = probe("P");
    p.traceSteps = false;
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine.setTimeScale(c.inForce);
        // A frame at the scale in force gives the probe a frame time that is not zero in most
        // cases, so the zero checked under the pause is a real change.
        engine.step(kFrame);
        {
            // The hold lasts for this block and is let go by its destructor.
            platform::TimeScaleHold pause(0.f);
            const double before = engine.gameTime();
            const int fixed = p.fixedUpdates;
            // Zero would be a real setting, so only negative values mean that nothing is set.
            if (c.setWhilePaused >= 0.f) {
                platform::Time::setTimeScale(c.setWhilePaused);
            }
            engine.run(0.5f, kFrame);
            EXPECT_EQ(platform::Time::timeScale(), 0.f);
            EXPECT_EQ(engine.gameTime(), before);
            EXPECT_EQ(p.fixedUpdates, fixed);
            EXPECT_EQ(p.lastDeltaTime, 0.f) << "per-frame steps still run, with no time";
        }
        EXPECT_FLOAT_EQ(platform::Time::timeScale(), c.afterwards);
        const double before = engine.gameTime();
        engine.step(kFrame);
        // With 0.3 in force, a frame of 1/60 s moves the game clock by 0.005 s; with 0 it stays
        // put.
        EXPECT_NEAR(engine.gameTime() - before, kFrame * c.afterwards, 1e-6);
    }
}

TEST_F(Clocks, HoldsStackAndLetGoInAnyOrder) {
    engine.setTimeScale(0.3f);
    platform::TimeScaleHold slow(0.5f);
    // The optional lets the test end this hold by destroying it, whereas slow is let go through
    // its own reset().
    auto pause = std::make_optional<platform::TimeScaleHold>(0.f);
    EXPECT_EQ(engine.timeScale(), 0.f);
    slow.reset(); // the earlier hold goes first: the pause still holds
    EXPECT_EQ(engine.timeScale(), 0.f);
    pause.reset();
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.3f);
    // A moved hold is still one hold.
    platform::TimeScaleHold moved = platform::TimeScaleHold(2.f);
    // The move must leave the source empty. If both still held, letting go of one would not bring
    // back 0.3.
    platform::TimeScaleHold into = std::move(moved);
    EXPECT_FALSE(moved.held());
    // A hold replaces the game's scale rather than multiplying it: 2 over 0.3 reads 2, not 0.6.
    EXPECT_FLOAT_EQ(engine.timeScale(), 2.f);
    into.reset();
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.3f);
}

TEST(TimeScaleHolds, AHoldThatOutlivesItsEngineLeavesTheNextOneAlone) {
    platform::TimeScaleHold stale;
    {
        platform::Engine first;
        stale = platform::TimeScaleHold(0.f);
        EXPECT_EQ(first.timeScale(), 0.f);
    }
    platform::Engine second; // perhaps where the first one was
    const platform::TimeScaleHold own(0.5f);
    // This hold belonged to the first engine. The second may sit at the same address, so an
    // address alone cannot tell them apart, and letting go here must not end the second engine's
    // own hold.
    stale.reset();
    EXPECT_FLOAT_EQ(second.timeScale(), 0.5f);
}

} // namespace
} // namespace coretest
