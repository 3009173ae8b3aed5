/*
 * Steps Animator components through whole engine frames and checks which state they are in, which
 * events they send and when, how their clocks run and what pose they leave on the objects. Each
 * test builds its clips and controller as locals, hands the animator pointers to them, sets
 * parameters or speeds between frames and reads the result afterwards. Events come back by two
 * routes: the onEvent callback, and methods called by name on components of the same object. The
 * expected values are frame arithmetic, so they depend on the frame length, the clip lengths and
 * the speeds together.
 */
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

// Receives animation events by method name, as game components do.
class AnimEventProbe : public Component {
public:
    // An event finds its method by the string registered here, so these strings have to match the
    // names given to AddEvent in the tests.
    static void Reflect(TypeBuilder<AnimEventProbe>& t) {
        t.method("Double", &AnimEventProbe::Double)
            .method("Triple", &AnimEventProbe::Triple)
            .method("Chest", &AnimEventProbe::Chest);
    }
    void Double() { calls.push_back("Double"); }
    void Triple() { calls.push_back("Triple"); }
    void Chest() { calls.push_back("Chest"); }

    // Kept in call order, so a test can check the sequence of events as well as their number.
    std::vector<std::string> calls;
};
COIL_REGISTER_COMPONENT(AnimEventProbe)

namespace {

// The members are initialised in the order they are declared: the engine has to exist before the
// animation system and the actor, which are references to things it holds. The system is in place
// before a test adds its first Animator.
class AnimatorTest : public ::testing::Test {
protected:
    Engine engine{3};
    AnimationSystem& animation = engine.addSubsystem(std::make_unique<AnimationSystem>());
    GameObject& obj = engine.activeScene().CreateObject("actor");
    std::vector<std::string> heard;

    // Puts an Animator on the shared actor and records the names of its events in heard. The
    // animator keeps raw pointers, so the controller and clip must outlive the last frame the test
    // steps. A test that replaces onEvent has to fill heard itself.
    Animator& animator(AnimatorController* controller, AnimationClip* clip = nullptr) {
        auto& a = obj.AddComponent<Animator>();
        a.controller = controller;
        a.clip = clip;
        a.onEvent = [this](const AnimationEvent& e) { heard.push_back(e.functionName); };
        return a;
    }
    // The default step is 0.05 s, so 20 frames are one second of game time; most of the frame
    // counts below are worked out from that.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) {
            engine.step(dt);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Parameters and transitions

TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionThatUsesIt) {
    AnimationClip idle("Idle", 1.f, true), attack("Attack", 0.5f, false);
    AnimatorController c("Giant");
    c.addTrigger("attack").addTrigger("repeat");
    c.addState("Idle", &idle);
    c.addState("Attack", &attack);
    c.addTransition("Idle", "Attack").ifTrigger("attack");
    // Exit times are fractions of the clip: 1 is the end of the 0.5 s attack, reached after 10
    // default frames.
    c.addTransition("Attack", "Idle").exitAt(1.f);
    Animator& a = animator(&c);

    a.SetTrigger("attack");
    a.SetTrigger("attack"); // pulled twice before it is used: still one attack
    a.SetTrigger("repeat"); // no transition tests it: it stays set
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.GetBool("attack"));
    EXPECT_TRUE(a.GetBool("repeat"));
    // 11 frames are 0.55 s, one frame more than the attack needs. The 20 idle frames that follow
    // show that the second pull did not leave another attack waiting.
    frames(11); // the attack clip has ended
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(20);
    EXPECT_EQ(a.currentStateName(), "Idle");

    // Pulled while no transition can use it, it waits for one that can.
    a.Play("Attack");
    a.SetTrigger("attack");
    // The tenth frame reaches 0.5 s and goes back to Idle. An animator takes one transition a
    // frame, so the waiting trigger is used only in the next one.
    frames(10);
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.GetBool("attack"));
    a.SetTrigger("attack");
    a.ResetTrigger("attack");
    EXPECT_FALSE(a.GetBool("attack"));
}

// States, transitions and conditions added to a controller in use are followed.
TEST_F(AnimatorTest, AGraphGrownWhileInUseIsFollowedAsItIsNow) {
    AnimationClip loop("Loop", 1.f, true);
    AnimatorController c("Grown");
    c.addBool("go").addBool("stop");
    c.addState("Idle", &loop);
    c.addState("Walk", &loop);
    c.addTransition("Idle", "Walk").ifTrue("go");
    Animator& a = animator(&c);
    frames(1);
    c.addState("Stand", &loop);
    c.addTransition("Walk", "Stand").ifTrue("go");
    // Adds a second condition to the transition just made. Conditions on one transition must all
    // hold, so "go" alone no longer leads out of Walk.
    c.transitions.back().ifTrue("stop");
    a.SetBool("go", true);
    // The first frame goes from Idle to Walk; the second tries Walk to Stand and is held back by
    // "stop".
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Walk"); // "stop" is not set
    a.SetBool("stop", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Stand");
}

// Walks one animator through a graph a frame at a time, with each step setting at most a few
// parameters and naming the state expected after that frame.
TEST_F(AnimatorTest, ConditionsOnBoolsFloatsAndIntegers) {
    AnimationClip clip("Loop", 1.f, true);
    AnimatorController c("Crowd");
    c.addBool("Run").addFloat("Speed", 1.f).addInt("Zone", 0).addTrigger("hit");
    for (const char* s : {"Idle", "Run", "Fast", "Slow", "Zone2", "Hit"}) {
        c.addState(s, &clip);
    }
    // "any" stands for whichever state is current. Without the self flag switched off, a second
    // "hit" would enter Hit again and use up the trigger.
    c.addTransition("any", "Hit").ifTrigger("hit").canTransitionToSelf = false;
    c.addTransition("Idle", "Run").ifTrue("Run");
    c.addTransition("Run", "Idle").ifFalse("Run");
    c.addTransition("Run", "Fast").ifTrue("Run").greater("Speed", 1.5f);
    c.addTransition("Fast", "Slow").less("Speed", 0.5f);
    c.addTransition("Slow", "Zone2").equals("Zone", 2);
    c.addTransition("Zone2", "Idle").notEqual("Zone", 2);
    Animator& a = animator(&c);

    struct Step {
        std::function<void()> set;
        const char* expected;
    };
    // Speed is already 2 when Run is entered, yet Fast comes a frame later, as only one transition
    // is taken per frame. The comparisons are strict: 0.5 is not less than 0.5, so Fast holds
    // until 0.4. When "hit" is pulled in Idle, Run is still true and Idle to Run is open too, but
    // the "any" transition wins. The last step uses an unknown name and two setters of the wrong
    // kind, which must change nothing.
    const std::vector<Step> steps = {
        {[] {}, "Idle"},
        {[&] { a.SetFloat("Speed", 2.f); }, "Idle"},
        {[&] { a.SetBool("Run", true); }, "Run"},
        {[] {}, "Fast"},
        {[&] { a.SetFloat("Speed", 0.5f); }, "Fast"},
        {[&] { a.SetFloat("Speed", 0.4f); }, "Slow"},
        {[&] { a.SetInteger("Zone", 1); }, "Slow"},
        {[&] { a.SetInteger("Zone", 2); }, "Zone2"},
        {[&] { a.SetInteger("Zone", 3); }, "Idle"},
        {[&] { a.SetTrigger("hit"); }, "Hit"},
        {[&] { a.SetTrigger("hit"); }, "Hit"},
        {[&] { a.SetBool("Nope", true), a.SetTrigger("Run"), a.SetFloat("Run", 3.f); }, "Hit"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].set();
        frames(1);
        EXPECT_EQ(a.currentStateName(), steps[i].expected);
    }
    // Run still reads true after SetFloat was called on it, and the unknown name was not created
    // as a parameter by being set.
    EXPECT_TRUE(a.GetBool("Run"));
    EXPECT_EQ(a.GetFloat("Speed"), 0.4f);
    EXPECT_EQ(a.GetInteger("Zone"), 3);
    EXPECT_TRUE(a.GetBool("hit")) << "the self-transition was refused, so the trigger waits";
    EXPECT_FALSE(a.HasParameter("Nope"));
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(AnimatorTest, EventsFireOncePerPassAtEverySpeed) {
    struct Case {
        float speed;
        std::size_t passes; // events heard in 76 frames of 0.04 s (3.04 s of game time)
    };
    // At speed 1 the playhead ends at 3.04: three full passes, 9 events, with the next due at 3.1.
    // At speed 2 it ends at 6.08, giving 18. At speed 0.5 it ends at 1.52: one pass of three, then
    // the events at 1.1 and 1.5, giving 5.
    for (const Case& c : {Case{1.f, 9}, Case{2.f, 18}, Case{0.5f, 5}}) {
        SCOPED_TRACE(c.speed);
        AnimationClip swing("Swing", 1.f, true);
        // Added out of time order on purpose for the check: the expected cycle is sorted by time,
        // not by the order of these calls.
        swing.AddEvent(0.9f, "Chest");
        swing.AddEvent(0.1f, "Double");
        swing.AddEvent(0.5f, "Triple");
        GameObject& o = engine.activeScene().CreateObject("needle");
        auto& probe = o.AddComponent<AnimEventProbe>();
        auto& a = o.AddComponent<Animator>();
        a.clip = &swing;
        a.speed = c.speed;
        frames(76, 0.04f);
        const std::vector<std::string> cycle = {"Double", "Triple", "Chest"};
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.passes; ++i) {
            expected.push_back(cycle[i % 3]);
        }
        EXPECT_EQ(probe.calls, expected);
        // The animator points at a clip that goes out of scope with this iteration, so it is
        // destroyed and a zero-length frame lets the removal finish without advancing any clock.
        Destroy(o);
        frames(1, 0.f);
    }
}

TEST_F(AnimatorTest, SeveralEventsInOneFrameFireInTimeOrderAcrossTheWrap) {
    AnimationClip swing("Swing", 1.f, true);
    swing.AddEvent(0.1f, "a");
    swing.AddEvent(0.9f, "c");
    swing.AddEvent(0.5f, "b");
    swing.AddEvent(0.5f, "b2"); // same time: in the order added
    swing.AddEvent(0.f, "z");   // the start of every pass, the very first included
    Animator& a = animator(nullptr, &swing);
    // At speed 4 a frame of 0.3 s covers 1.2 s of a one-second clip, so a single frame both plays
    // a whole pass and enters the next.
    a.speed = 4.f;
    frames(1, 0.3f); // playhead 0 .. 1.2
    EXPECT_EQ(heard, (std::vector<std::string>{"z", "a", "b", "b2", "c", "z", "a"}));
    frames(1, 0.3f); // 1.2 .. 2.4
    // Skips the seven names of the first frame. The second starts at 1.2, after "a" of that pass,
    // so it begins with "b" at 1.5 and ends with "a" at 2.1.
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 7, heard.end()),
              (std::vector<std::string>{"b", "b2", "c", "z", "a"}));
}

TEST_F(AnimatorTest, ClipThatDoesNotLoopSendsItsEventsOnce) {
    AnimationClip open("Open", 0.5f, false);
    open.AddEvent(0.5f, "end"); // at the very end of the clip
    open.AddEvent(0.f, "start");
    Animator& a = animator(nullptr, &open);
    // 40 frames are 2 s, four times the clip. The event at the very end must fire when the end is
    // reached and not again while the playhead rests there.
    frames(40);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));
    // With no controller the clip is played under its own name. Playing it again starts from zero,
    // so both events are sent a second time.
    a.Play("Open");
    frames(40);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AnimatorTest, EventAddedAtRunTimeFiresOnEveryPassAndReachesEveryReceiver) {
    AnimationClip attack("GiantAttack", 2.f, true);
    AnimatorController c("Giant");
    c.addState("Attack", &attack);
    auto& first = obj.AddComponent<AnimEventProbe>();
    auto& second = obj.AddComponent<AnimEventProbe>();
    Animator& a = animator(&c);
    frames(10); // 0.5 s in: an event added now at 1.1 s is still ahead in this pass
    attack.AddEvent(AnimationEvent{1.1f, "Triple", 0, 0.f, {}});
    // Brings the clock to 2.0 s, the end of the first pass, with the new event met once at 1.1 s.
    // Both probes on the object and the callback each hear it.
    frames(30); // 2.0 s
    EXPECT_EQ(first.calls, std::vector<std::string>{"Triple"});
    EXPECT_EQ(second.calls, std::vector<std::string>{"Triple"});
    EXPECT_EQ(heard, std::vector<std::string>{"Triple"});
    frames(40);
    EXPECT_EQ(first.calls.size(), 2u);
    // 80 frames are 4 s of a 2 s clip. Normalised time keeps counting passes instead of wrapping
    // to 0 at each one.
    EXPECT_NEAR(a.normalizedTime(), 2.f, 1e-4f);
}

TEST_F(AnimatorTest, ReceiverThatStopsTheAnimatorStopsTheRestOfTheFrame) {
    AnimationClip swing("Swing", 1.f, true);
    swing.AddEvent(0.2f, "stop");
    swing.AddEvent(0.4f, "after");
    Animator& a = animator(nullptr, &swing);
    a.speed = 2.f;
    bool stopped = false;
    a.onEvent = [&](const AnimationEvent& e) {
        heard.push_back(e.functionName);
        // Only the first "stop" switches the animator off; the one in the next pass has to let it
        // run on so that "after" can be heard.
        if (!stopped) {
            stopped = true;
            a.setEnabled(false);
        }
    };
    frames(1, 0.3f); // 0 .. 0.6: both are due, but the first switches it off
    frames(1, 0.3f);
    EXPECT_EQ(heard, std::vector<std::string>{"stop"});
    a.setEnabled(true);
    // The stopped frame had still moved the playhead to 0.6, so "after" at 0.4 is dropped, not
    // sent late. These two frames meet "stop" at 1.2 and "after" at 1.4.
    frames(2, 0.3f); // 0.6 .. 1.8
    EXPECT_EQ(heard, (std::vector<std::string>{"stop", "stop", "after"}));
}

// ---------------------------------------------------------------------------------------------
// Clocks

TEST_F(AnimatorTest, SwitchedOffItHoldsAndSwitchedOnItCarriesOn) {
    AnimationClip swing("Swing", 1.f, true);
    swing.AddEvent(0.5f, "mid");
    Animator& a = animator(nullptr, &swing);
    frames(4); // 0.2
    a.setEnabled(false);
    frames(40);
    EXPECT_NEAR(a.normalizedTime(), 0.2f, 1e-5f);
    EXPECT_TRUE(heard.empty());
    a.setEnabled(true);
    // 8 frames add 0.4 to the held 0.2. The 2 s spent switched off are not caught up, and the
    // event at 0.5 is sent on the way.
    frames(8);
    EXPECT_NEAR(a.normalizedTime(), 0.6f, 1e-5f);
    EXPECT_EQ(heard, std::vector<std::string>{"mid"});
    // Switching off and on again must not leave the same animator listed twice.
    EXPECT_EQ(animation.count(), 1u);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAllButRealTimeAnimators) {
    AnimationClip swing("Swing", 1.f, true);
    Animator& scaled = animator(nullptr, &swing);
    GameObject& ui = engine.activeScene().CreateObject("panel");
    auto& real = ui.AddComponent<Animator>();
    real.clip = &swing;
    real.unscaledTime = true;
    frames(2);
    engine.setTimeScale(0.f);
    // Play moves the playhead even with time frozen; the four frames after it must leave it at
    // 0.3.
    scaled.Play("Swing", 0.3f);
    frames(4);
    EXPECT_NEAR(scaled.normalizedTime(), 0.3f, 1e-5f);
    // The real-time animator reaches the same 0.3 by another way: 0.1 from the first two frames
    // and 0.2 from the four just run.
    EXPECT_NEAR(real.normalizedTime(), 0.3f, 1e-5f);
    engine.setTimeScale(0.5f);
    // At half time scale the four frames add 0.1 to the scaled clock and the full 0.2 to the
    // real-time one.
    frames(4);
    EXPECT_NEAR(scaled.normalizedTime(), 0.4f, 1e-5f);
    EXPECT_NEAR(real.normalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, StateSpeedAndExitTimeOnALoop) {
    AnimationClip run("Run", 1.f, true), stop("Stop", 1.f, false);
    AnimatorController c("Runner");
    c.addBool("tired");
    c.addState("Run", &run, 2.f);
    c.addState("Stop", &stop);
    // Waits for the next time the loop passes 0.5, however long "tired" has been set.
    c.addTransition("Run", "Stop").ifTrue("tired").exitAt(0.5f);
    Animator& a = animator(&c);
    // 0.3 s at state speed 2 is 0.6 of the clip, so the exit point at 0.5 is already behind when
    // "tired" is set.
    frames(6); // normalised 0.6
    a.SetBool("tired", true);
    frames(8); // 0.6 + 0.8 = 1.4
    EXPECT_EQ(a.currentStateName(), "Run");
    frames(1); // 1.5
    EXPECT_EQ(a.currentStateName(), "Stop");
    // The state entered starts at its beginning and does not advance in the frame of the
    // transition.
    EXPECT_EQ(a.normalizedTime(), 0.f);
}

// ---------------------------------------------------------------------------------------------
// Poses

TEST_F(AnimatorTest, TracksPoseTheObjectAndItsChildrenBetweenKeys) {
    // Track paths start at the animator's own object: "" is the actor itself and "Lid/Hinge" goes
    // down through its children.
    GameObject& lid = engine.activeScene().CreateObject("Lid", &obj);
    GameObject& hinge = engine.activeScene().CreateObject("Hinge", &lid);
    AnimationClip open("Open", 1.f, false);
    open.tracks.push_back(
        {"", AnimatedProperty::Scale, {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(2.f)}}});
    open.tracks.push_back({"Lid/Hinge",
                           AnimatedProperty::Rotation,
                           {{0.f, {0.f, 0.f, 0.f}}, {0.5f, {90.f, 0.f, 0.f}}}});
    open.tracks.push_back(
        {"Lid", AnimatedProperty::Position, {{0.25f, {0.f, 1.f, 0.f}}, {0.75f, {0.f, 3.f, 0.f}}}});
    // No object has this name. The track must be skipped without disturbing the others.
    open.tracks.push_back({"Missing", AnimatedProperty::Position, {{0.f, glm::vec3(9.f)}}});
    animator(nullptr, &open);
    // At 0.25 the scale is a quarter of the way from 1 to 2, the lid is on its first key, and the
    // hinge is halfway to its 90 degree key at 0.5.
    frames(5); // 0.25
    EXPECT_NEAR(obj.localScale().x, 1.25f, 1e-5f);
    EXPECT_NEAR(lid.localPosition().y, 1.f, 1e-5f);
    EXPECT_NEAR(hinge.localEulerAngles().x, 45.f, 1e-3f);
    // At 0.5 the lid is midway between its keys at 0.25 and 0.75, so its height is midway between
    // 1 and 3.
    frames(5); // 0.5
    EXPECT_NEAR(lid.localPosition().y, 2.f, 1e-5f);
    frames(20); // past the end: the last pose holds
    EXPECT_EQ(obj.localScale(), glm::vec3(2.f));
    EXPECT_EQ(lid.localPosition().y, 3.f);
    EXPECT_NEAR(hinge.localEulerAngles().x, 90.f, 1e-3f);
}

TEST_F(AnimatorTest, ANegativeSpeedPlaysThePoseBackwardsWithoutEvents) {
    AnimationClip grow("Grow", 1.f, false);
    grow.tracks.push_back(
        {"", AnimatedProperty::Scale, {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(2.f)}}});
    grow.AddEvent(0.5f, "Half");
    Animator& a = animator(nullptr, &grow);
    frames(30); // played out: 1.5 s into a one-second clip
    EXPECT_EQ(heard, std::vector<std::string>{"Half"});
    a.speed = -1.f;
    // Five frames back from the end at 1.0 give 0.75, hence scale 1.75. Counting back from 1.5 s
    // would still leave the end pose.
    frames(5); // back from the end pose, not from 1.5 s
    EXPECT_NEAR(obj.localScale().x, 1.75f, 1e-4f);
    // A full second back from 0.75 would pass the start; the playhead stops at 0 and does not go
    // negative, which is why two frames forward then give exactly 0.1.
    frames(20);
    EXPECT_NEAR(obj.localScale().x, 1.f, 1e-5f) << "it stops at the start";
    EXPECT_EQ(heard.size(), 1u) << "no event on the way back";
    a.speed = 1.f;
    frames(2);
    EXPECT_NEAR(obj.localScale().x, 1.1f, 1e-4f);

    AnimationClip pulse("Pulse", 1.f, true);
    pulse.tracks.push_back(
        {"", AnimatedProperty::Scale, {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(2.f)}}});
    a.clip = &pulse;
    a.Play("Pulse");
    a.speed = -1.f;
    // 0.1 s back from the start of a loop is 0.9 of the pass before, so the scale is 1.9.
    frames(2); // a loop wraps round to its end
    EXPECT_NEAR(obj.localScale().x, 1.9f, 1e-4f);
}

// A pose the objects already hold is not written again, so nothing under them reads as moved;
// what does change, or what game code moved meanwhile, is posed every frame.
TEST_F(AnimatorTest, TracksWriteOnlyWhatChanges) {
    GameObject& model = engine.activeScene().CreateObject("Model", &obj);
    GameObject& hat = engine.activeScene().CreateObject("Hat", &model);
    AnimationClip idle("Idle", 1.f, true);
    idle.tracks.push_back({"Model", AnimatedProperty::Position, {{0.f, {0.f, 1.f, 0.f}}}});
    idle.tracks.push_back({"Model", AnimatedProperty::Rotation, {{0.f, {0.f, 30.f, 0.f}}}});
    idle.tracks.push_back(
        {"", AnimatedProperty::Scale, {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(2.f)}}});
    animator(nullptr, &idle);
    // The first frames write the opening pose of the model; the versions are read only after that,
    // so those writes do not count.
    frames(2);
    const std::uint64_t hatSeen = hat.transformVersion();
    const std::uint64_t rootSeen = obj.transformVersion();
    frames(3);
    // Moving a parent raises the version of what is under it. If the model's constant tracks were
    // written each frame, the hat's version would climb faster than the root's.
    EXPECT_EQ(hat.transformVersion() - hatSeen, obj.transformVersion() - rootSeen)
        << "the hat moves with the growing root only";
    EXPECT_GT(obj.transformVersion(), rootSeen);
    // The track values have not changed, but the object has. The next frame must compare with what
    // the object holds now, not with what was last written.
    model.setLocalPosition({5.f, 5.f, 5.f});
    model.setLocalEulerAngles({0.f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(model.localPosition(), glm::vec3(0.f, 1.f, 0.f));
    EXPECT_NEAR(model.localEulerAngles().y, 30.f, 1e-3f);
}

// A rotation track poses its target with exactly the rotation its angles make, frame after
// frame: while the angles hold, when they start to turn, when they come back to a pose held
// before, and after a change of state to a clip that turns the same part otherwise.
TEST_F(AnimatorTest, RotationsArePosedExactlyAsTheirAnglesMakeThemThroughHoldsAndStates) {
    GameObject& head = engine.activeScene().CreateObject("Head", &obj);
    GameObject& other = engine.activeScene().CreateObject("Other");
    // Bears the same name as the first head under another parent, so one clip path has to resolve
    // separately for each animator.
    GameObject& otherHead = engine.activeScene().CreateObject("Head", &other);
    AnimationClip nod("Nod", 1.f, true);
    nod.tracks.push_back({"Head",
                          AnimatedProperty::Rotation,
                          {{0.f, {0.f, 30.f, 0.f}},
                           {0.4f, {0.f, 30.f, 0.f}},
                           {0.7f, {80.f, -20.f, 45.f}},
                           {1.f, {0.f, 30.f, 0.f}}}});
    AnimationClip shake("Shake", 0.5f, true);
    shake.tracks.push_back({"Head",
                            AnimatedProperty::Rotation,
                            {{0.f, {0.f, -15.f, 5.f}}, {0.5f, {0.f, 15.f, -5.f}}}});
    AnimatorController c("Head");
    c.addBool("shake");
    c.addState("Nod", &nod);
    c.addState("Shake", &shake);
    c.addTransition("Nod", "Shake").ifTrue("shake");
    c.addTransition("Shake", "Nod").ifFalse("shake");
    Animator& a = animator(&c);
    // A second animator plays the same clip half a loop behind.
    auto& b = other.AddComponent<Animator>();
    b.clip = &nod;
    frames(1);
    b.Play("Nod", 0.5f);
    // The clock an animator keeps: seconds in its state, in steps of the frame time.
    const double step = static_cast<double>(0.05f);
    // Works out the pose on its own: the time is wrapped in double and only then narrowed to
    // float, the order the exact comparison depends on.
    auto expected = [](const AnimationClip& clip, double seconds) {
        const double length = clip.playLength();
        const float local = static_cast<float>(std::fmod(seconds, length));
        return glm::normalize(quatFromEuler(clip.tracks[0].evaluate(local)));
    };
    // Compares without tolerance, component by component; even q and -q, which make the same
    // rotation, count as different.
    auto same = [](const glm::quat& x, const glm::quat& y) {
        return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
    };
    double aTime = step;
    double bTime = 0.5;
    const AnimationClip* aClip = &nod;
    for (int frame = 0; frame < 80; ++frame) {
        SCOPED_TRACE(frame);
        // "shake" goes on at frame 30 and off at frame 55, so the short clip is held for more than
        // two of its 0.5 s loops.
        if (frame == 30 || frame == 55) {
            a.SetBool("shake", frame == 30);
        }
        frames(1);
        const AnimationClip* now = a.currentStateName() == "Shake" ? &shake : &nod;
        // A change of state restarts the clock at 0 in the same frame, and that frame must already
        // show the new clip's first pose. Each clip belongs to one state, so comparing clips is
        // enough to notice the change.
        aTime = now == aClip ? aTime + step : 0.0;
        aClip = now;
        bTime += step;
        EXPECT_TRUE(same(head.localRotation(), expected(*aClip, aTime)));
        EXPECT_TRUE(same(otherHead.localRotation(), expected(nod, bTime)));
    }
}

// Animators step (and send their events) in the order they were switched on, however many
// come and go.
TEST_F(AnimatorTest, AnimatorsStepInTheOrderTheyWereSwitchedOn) {
    AnimationClip tick("Tick", 0.1f, true);
    // An event at 0 on a 0.1 s loop fires once in each 0.1 s frame, so the recorded names give the
    // stepping order directly.
    tick.AddEvent(0.f, "Tick");
    std::vector<std::string> order;
    std::vector<Animator*> all;
    for (const char* name : {"A", "B", "C", "D"}) {
        GameObject& o = engine.activeScene().CreateObject(name);
        auto& a = o.AddComponent<Animator>();
        a.clip = &tick;
        a.onEvent = [&order, name](const AnimationEvent&) { order.push_back(name); };
        all.push_back(&a);
    }
    frames(1);
    order.clear();
    // B goes off and on again, which moves it behind C and D; A stays off for now.
    all[1]->setEnabled(false);
    all[0]->setEnabled(false);
    all[1]->setEnabled(true);
    frames(2, 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "D", "B", "C", "D", "B"}));
    // One switched off by another's event misses that frame; one switched on waits a frame.
    order.clear();
    all[2]->onEvent = [&](const AnimationEvent&) {
        order.push_back("C");
        all[3]->setEnabled(false);
        all[0]->setEnabled(true);
    };
    frames(2, 0.1f);
    // In the first frame D is switched off before its turn and A, just switched on, waits. In the
    // second A steps last, after B.
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "C", "B", "A"}));
    EXPECT_EQ(animation.count(), 3u);
}

// With no animation system in the engine, adding, triggering, running and destroying an animator
// must all pass quietly: its clock stays at 0 and no event is sent.
TEST(AnimatorWithoutSystem, DoesNothingAndBreaksNothing) {
    Engine engine;
    AnimationClip swing("Swing", 1.f, true);
    swing.AddEvent(0.1f, "x");
    GameObject& o = engine.activeScene().CreateObject("a");
    auto& a = o.AddComponent<Animator>();
    a.clip = &swing;
    a.onEvent = [](const AnimationEvent&) { FAIL(); };
    a.SetTrigger("none");
    engine.run(1.f);
    EXPECT_EQ(a.normalizedTime(), 0.f);
    // Removal is stepped through as well, since an animator that goes away has no system to leave
    // here.
    Destroy(o);
    engine.step(0.1f);
}

} // namespace
