/*
 * Covers the life of coroutines started on a component: they run at once up to their first wait,
 * resume during later frames, and end when they finish, are stopped, or lose their active object.
 * The routines write notes to the probe's journal, which shows how far each one got. A counter
 * raised by a local object's destructor shows whether the coroutine frame itself was freed. Tests
 * start from a settled probe, so the journal holds little besides those notes.
 */
#include "tests/core/CoreFixture.hpp"

namespace coretest {
namespace {

using platform::next_frame;
using platform::Routine;
using platform::wait_seconds;

// Counts coroutine frames that were destroyed, so a test can tell a stopped routine from a
// merely sleeping one.
struct Sentinel {
    // Points at a counter in the test fixture, which has to outlive the coroutine holding this
    // object.
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

// The three notes mark the stages: r0 inside StartCoroutine, r1 once 0.5 s of game time has
// passed, r2 one frame after that.
Routine waitThenFrame(CoreProbe* p, int* destroyed) {
    Sentinel s{destroyed};
    p->note("r0");
    co_await wait_seconds(0.5f);
    p->note("r1");
    co_await next_frame();
    p->note("r2");
}

Routine everyFrame(CoreProbe* p, int frames) {
    for (int i = 0; i < frames; ++i) {
        // The wait comes before the note, so nothing is written at the start and f0 appears in the
        // first frame after it.
        co_await next_frame();
        std::string what = "f";
        what += std::to_string(i);
        p->note(what);
    }
}

class Routines : public CoreFixture {
protected:
    // Steps the whole engine, not just the new probe, so routines already waiting on other probes
    // move on by one frame here and their notes are dropped.
    CoreProbe& quietProbe(const std::string& name) {
        CoreProbe& p = probe(name);
        p.traceSteps = false;
        engine.step(0.f);
        take();
        return p;
    }
    int destroyed = 0;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenResumeWhereTheyStopped) {
    CoreProbe& p = quietProbe("P");
    p.StartCoroutine(waitThenFrame(&p, &destroyed));
    EXPECT_EQ(take(), Lines{"P:r0"});
    // Four frames bring the wait to 0.4 s of its 0.5 s; the next step of 0.1 s completes it.
    engine.run(0.4f, 0.1f);
    EXPECT_EQ(take(), Lines{});
    engine.step(0.1f);
    EXPECT_EQ(take(), Lines{"P:r1"});
    EXPECT_EQ(destroyed, 0);
    // A frame of zero length still counts as a frame for next_frame(). The body then runs to its
    // end and its frame is freed.
    engine.step(0.f);
    EXPECT_EQ(take(), Lines{"P:r2"});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Routines, SecondsAreGameTimeWhileFramesPassAtAnyScale) {
    struct Case {
        float scale;
        int framesToWake; // frames of 0.1 s before a 0.5 s wait ends
    };
    // Each 0.1 s frame adds 0.1 times the scale: at 0.5 that is 0.05 s, so ten frames. At 2 it is
    // 0.2 s, so two frames reach 0.4 s and the third passes 0.5 s.
    for (const Case& c : {Case{1.f, 5}, Case{0.5f, 10}, Case{2.f, 3}}) {
        SCOPED_TRACE(c.scale);
        std::string name = "P";
        name += std::to_string(c.framesToWake);
        CoreProbe& p = quietProbe(name);
        engine.setTimeScale(c.scale);
        p.StartCoroutine(waitThenFrame(&p, &destroyed));
        take();
        for (int i = 1; i < c.framesToWake; ++i) {
            engine.step(0.1f);
        }
        EXPECT_EQ(take(), Lines{});
        engine.step(0.1f);
        // Only r1 may appear. The r2 of this routine comes out in the zero-length frame of the
        // next quietProbe() call, which discards it.
        EXPECT_EQ(take().size(), 1u);
    }

    CoreProbe& paused = quietProbe("Paused");
    engine.setTimeScale(0.f);
    paused.StartCoroutine(waitThenFrame(&paused, &destroyed));
    paused.StartCoroutine(everyFrame(&paused, 2));
    engine.run(10.f, 0.1f);
    // No game time passes at scale 0, so r1 never comes, while the frame-based routine runs to its
    // end.
    EXPECT_EQ(take(), (Lines{"Paused:r0", "Paused:f0", "Paused:f1"}));
}

TEST_F(Routines, HidingTheObjectStopsThemForGoodButDisablingTheComponentDoesNot) {
    CoreProbe& hidden = quietProbe("Hidden");
    CoreProbe& off = quietProbe("Off");
    hidden.StartCoroutine(waitThenFrame(&hidden, &destroyed));
    off.StartCoroutine(waitThenFrame(&off, &destroyed));
    take();
    hidden.gameObject().SetActive(false);
    off.setEnabled(false);
    engine.step(kFrame);
    // Only the hidden object's routine has been freed; the one on the disabled component is still
    // waiting and finishes below.
    EXPECT_EQ(destroyed, 1);
    hidden.gameObject().SetActive(true);
    engine.run(1.f);
    EXPECT_EQ(take(),
              (Lines{"Hidden:OnDisable", "Off:OnDisable", "Hidden:OnEnable", "Off:r1", "Off:r2"}));
    EXPECT_EQ(destroyed, 2);
}

TEST_F(Routines, DieWithTheirObject) {
    CoreProbe& p = quietProbe("P");
    CoreProbe& child = probe("Child", &p.gameObject());
    child.traceSteps = false;
    p.StartCoroutine(waitThenFrame(&p, &destroyed));
    child.StartCoroutine(everyFrame(&child, 100));
    take();
    engine.Destroy(p.gameObject()); // marked: not even this frame's step runs
    engine.run(1.f);
    // Child was marked before its first frame, so there is no Start line, and no f0 from its
    // routine either.
    EXPECT_EQ(take(), (Lines{"P:OnDisable", "Child:OnDisable", "P:OnDestroy", "Child:OnDestroy"}));
    // Just one of the two routines holds a Sentinel, so one is the full count.
    EXPECT_EQ(destroyed, 1);
}

Routine hideSelf(CoreProbe* p) {
    co_await next_frame();
    // OnDisable runs inside this call, so its line comes before "hidden". The routine is still
    // executing, and C++ allows a coroutine to be destroyed only while suspended, so it has to
    // reach its next wait first.
    p->gameObject().SetActive(false);
    p->note("hidden");
    co_await next_frame();
    p->note("never");
}

Routine destroySelf(CoreProbe* p) {
    co_await next_frame();
    // This only marks the object, so "destroyed" is noted before OnDisable, the reverse of the
    // hiding case.
    platform::Destroy(p->gameObject());
    p->note("destroyed");
    co_await next_frame();
    p->note("never");
}

Routine hideAtOnce(CoreProbe* p) {
    // Happens before the first wait, so the object is hidden while StartCoroutine is still on the
    // stack.
    p->gameObject().SetActive(false);
    p->note("hidden");
    co_await next_frame();
    p->note("never");
}

TEST_F(Routines, ThatHideOrRemoveTheirOwnObjectFinishTheirStepSafely) {
    CoreProbe& a = quietProbe("A");
    CoreProbe& b = quietProbe("B");
    CoreProbe& c = quietProbe("C");
    a.StartCoroutine(hideSelf(&a));
    b.StartCoroutine(destroySelf(&b));
    c.StartCoroutine(hideAtOnce(&c));
    engine.run(0.5f);
    // Showing the objects again must not revive the stopped routines. The reference b must not be
    // used from here on, as its object was removed during the run above.
    a.gameObject().SetActive(true);
    c.gameObject().SetActive(true);
    engine.run(0.5f);
    EXPECT_EQ(journalOf("A"), (Lines{"OnDisable", "hidden", "OnEnable"}));
    EXPECT_EQ(journalOf("B"), (Lines{"destroyed", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(journalOf("C"), (Lines{"OnDisable", "hidden", "OnEnable"}));
}

Routine nested(CoreProbe* p) {
    p->note("outer0");
    p->StartCoroutine(everyFrame(p, 1));
    p->note("outer1");
    // Even a wait of zero seconds gives up control until the next frame.
    co_await wait_seconds(0.f);
    p->note("outer2");
}

TEST_F(Routines, StartedInsideARoutineRunAtOnceAndAllCanBeStopped) {
    CoreProbe& p = quietProbe("P");
    p.StartCoroutine(nested(&p));
    EXPECT_EQ(take(), (Lines{"P:outer0", "P:outer1"}));
    engine.step(kFrame);
    // The inner routine reached its first wait earlier, but the outer one was started earlier and
    // so resumes first.
    EXPECT_EQ(take(), (Lines{"P:outer2", "P:f0"})); // in the order they were started

    p.StartCoroutine(waitThenFrame(&p, &destroyed));
    p.StartCoroutine(everyFrame(&p, 100));
    p.StopAllCoroutines();
    engine.run(1.f);
    // r0 was written before the stop. everyFrame had not got past its first wait and leaves no
    // trace.
    EXPECT_EQ(take(), Lines{"P:r0"});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Routines, DoNotStartOnAHiddenObject) {
    CoreProbe& p = quietProbe("P");
    p.gameObject().SetActive(false);
    take();
    p.StartCoroutine(waitThenFrame(&p, &destroyed));
    p.gameObject().SetActive(true);
    engine.run(1.f);
    // Not even r0 appears: the start is refused rather than put off until the object is shown.
    EXPECT_EQ(take(), Lines{"P:OnEnable"});
}

} // namespace
} // namespace coretest
