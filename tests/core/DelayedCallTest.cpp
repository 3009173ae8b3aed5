/*
 * Tests calls scheduled by method name with Invoke, and removal with a delay. Probes write each
 * hook and call into the shared journal, and the tests move the engine's clock by hand and compare
 * what was written since the last take(). Most tests call settle() first, so that the hooks of
 * creation and the first frame don't mix with the calls under test. Delays count in game time, so
 * the time scale stretches or stops them.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

namespace coretest {
namespace {

class DelayedCalls : public CoreFixture {
protected:
    // A probe past its first frame that keeps its steps out of the journal.
    CoreProbe& quietProbe(const std::string& name) {
        CoreProbe& p = probe(name);
        p.traceSteps = false;
        return p;
    }
    void settle() {
        // A frame of zero length lets Start run without using up game time, so delays scheduled
        // afterwards count from a known point.
        engine.step(0.f);
        take();
    }
};

TEST_F(DelayedCalls, RunAfterUpdatesAndBeforeLateUpdates) {
    CoreProbe& p = probe("P");
    settle();
    p.Invoke("Alpha", 0.f);
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"P:Update", "P:Alpha", "P:LateUpdate"}));
}

TEST_F(DelayedCalls, RunInOrderOfDueTimeThenOfScheduling) {
    CoreProbe& p = quietProbe("P");
    CoreProbe& q = quietProbe("Q");
    settle();
    p.Invoke("Alpha", 0.3f);
    q.Invoke("Alpha", 0.1f);
    p.Invoke("Beta", 0.3f);
    q.Invoke("Beta", 0.1f);
    engine.step(0.05f);
    EXPECT_EQ(take(), Lines{});
    // The clock goes from 0.05 to 0.35 and passes both 0.1 and 0.3. P's Alpha was scheduled first,
    // yet Q's calls go ahead because they are due earlier.
    engine.step(0.3f); // both due times pass in one frame
    EXPECT_EQ(take(), (Lines{"Q:Alpha", "Q:Beta", "P:Alpha", "P:Beta"}));
}

TEST_F(DelayedCalls, DuplicatesOfOneNameAllRun) {
    CoreProbe& p = quietProbe("P");
    settle();
    for (int i = 0; i < 3; ++i) {
        p.Invoke("Alpha", 0.2f);
    }
    p.Invoke("Alpha", 0.4f);
    // At 0.3 the three calls due at 0.2 have run and the one due at 0.4 has not; the next 0.2
    // seconds take the clock past it.
    engine.run(0.3f);
    EXPECT_EQ(take(), (Lines{"P:Alpha", "P:Alpha", "P:Alpha"}));
    engine.run(0.2f);
    EXPECT_EQ(take(), (Lines{"P:Alpha"}));
}

TEST_F(DelayedCalls, AreNeverCancelledByDisablingOrHiding) {
    CoreProbe& off = quietProbe("Off");
    CoreProbe& hidden = quietProbe("Hidden");
    settle();
    off.Invoke("Alpha", 0.5f);
    hidden.Invoke("Alpha", 0.5f);
    off.setEnabled(false);
    hidden.gameObject().SetActive(false);
    engine.run(1.f);
    EXPECT_EQ(take(), (Lines{"Off:OnDisable", "Hidden:OnDisable", "Off:Alpha", "Hidden:Alpha"}));
}

TEST_F(DelayedCalls, AreDroppedWithTheRemovedObject) {
    CoreProbe& later = quietProbe("Later");
    CoreProbe& same = quietProbe("Same");
    settle();
    later.Invoke("Alpha", 0.5f);
    same.Invoke("Alpha", 0.f);
    engine.Destroy(same.gameObject()); // marked: the call due this frame is dropped too
    // Later still has half of its 0.5 second delay to go when its object is removed below, and the
    // run of one second would pass the due time.
    engine.step(0.25f);
    engine.Destroy(later.gameObject());
    engine.run(1.f);
    EXPECT_EQ(take(),
              (Lines{"Same:OnDisable", "Same:OnDestroy", "Later:OnDisable", "Later:OnDestroy"}));
}

TEST_F(DelayedCalls, WaitInGameTime) {
    CoreProbe& p = quietProbe("P");
    settle();
    p.Invoke("Alpha", 0.5f);
    engine.setTimeScale(0.f);
    engine.run(2.f);
    EXPECT_EQ(take(), Lines{});
    // At half speed 0.9 seconds give 0.45 of game time, just short of 0.5; another 0.15 bring it
    // to 0.525.
    engine.setTimeScale(0.5f);
    engine.run(0.9f);
    EXPECT_EQ(take(), Lines{});
    engine.run(0.15f);
    EXPECT_EQ(take(), Lines{"P:Alpha"});
}

TEST_F(DelayedCalls, ScheduledFromADelayedCallWithNoDelayRunInALaterFrame) {
    CoreProbe& p = quietProbe("P");
    settle();
    unsigned long long callFrame = 0;
    p.onCall = [&callFrame](CoreProbe& self) {
        callFrame = platform::Time::frameCount();
        self.Invoke("Alpha", 0.f);
        self.Invoke("Call", 0.f); // would never end if it ran in the same frame
        // With the action gone, the second Call only notes itself and schedules nothing more.
        self.onCall = nullptr;
    };
    p.Invoke("Call", 0.f);
    engine.step(kFrame);
    EXPECT_EQ(take(), Lines{"P:Call"});
    // The frame number seen inside the call is still the current one after the step.
    EXPECT_EQ(callFrame, engine.frameCount());
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"P:Alpha", "P:Call"}));
}

TEST_F(DelayedCalls, UnknownMethodsAreReportedAndNothingRuns) {
    platform::LogCapture log;
    CoreProbe& p = quietProbe("P");
    auto& plain = scene().CreateObject("Plain").AddComponent<PlainProbe>();
    p.Invoke("Gamma", 0.f);
    plain.Invoke("Alpha", 0.f);
    engine.step(kFrame);
    // A registered class is named in the message, while PlainProbe, which is not registered, is
    // just called a component.
    EXPECT_EQ(log.lines(), (Lines{"Invoke: CoreProbe has no method Gamma",
                                  "Invoke: component has no method Alpha"}));
}

TEST_F(DelayedCalls, DelayedRemovalWaitsInGameTime) {
    CoreProbe& p = quietProbe("P");
    settle();
    // The Ref turns empty once the object is gone, so it can be asked after the removal, when p
    // must no longer be used.
    platform::Ref<GameObject> target = &p.gameObject();
    platform::Destroy(p.gameObject(), 0.5f);
    engine.setTimeScale(0.f);
    engine.run(1.f);
    EXPECT_TRUE(target);
    engine.setTimeScale(1.f);
    // The clock stood still for the stopped second, so this reaches 0.45 and the next run 0.55, on
    // either side of the 0.5 delay.
    engine.run(0.45f);
    EXPECT_TRUE(target);
    engine.run(0.1f);
    EXPECT_FALSE(target);
}

} // namespace
} // namespace coretest
