/*
 * Times one engine step of 1/60 s under three loads: animators on a two-state graph, animators on
 * a larger graph, and tweens that loop without end. Each benchmark builds its own engine with just
 * the subsystem under test, fills the active scene from the count in state.range(0), and then does
 * nothing but step in the timed loop. Animators reach their controller, and the controller its
 * clips, by pointer, so these locals must stay in place while the engine steps. Items processed
 * are steps times objects, so the rates of different counts can be compared.
 */
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenSystem.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace platform;

// A crowd's worth of animators: each runs a two-state graph with a looping clip that poses a
// child and sends an event every pass, and checks its transitions every frame.
void BM_AnimatorsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.addSubsystem(std::make_unique<AnimationSystem>());
    AnimationClip run("Run", 0.5f, true);
    // The track finds its object by name, so "Head" has to match the child created under each
    // member below. First and last keys are equal, which lets the loop wrap without a jump.
    run.tracks.push_back(
        {"Head",
         AnimatedProperty::Rotation,
         {{0.f, glm::vec3(0.f)}, {0.25f, {0.f, 30.f, 0.f}}, {0.5f, glm::vec3(0.f)}}});
    // A pass of 0.5 s takes 30 steps of 1/60 s, so a running member reports about one event in 30
    // steps.
    run.AddEvent(0.25f, "Step");
    AnimationClip idle("Idle", 1.f, true);
    AnimatorController c("Crowd");
    c.addBool("Run").addTrigger("attack");
    c.addState("Idle", &idle);
    c.addState("Run", &run);
    // The two conditions are opposites on one bool that stays as set, so a member settles in one
    // state and later checks find nothing to change.
    c.addTransition("Idle", "Run").ifTrue("Run");
    c.addTransition("Run", "Idle").ifFalse("Run");
    long events = 0;
    {
        SceneBuild build(engine.activeScene());
        for (int i = 0; i < count; ++i) {
            GameObject& o = engine.activeScene().CreateObject("Member" + std::to_string(i));
            engine.activeScene().CreateObject("Head", &o);
            auto& a = o.AddComponent<Animator>();
            a.controller = &c;
            a.onEvent = [&events](const AnimationEvent&) { ++events; };
            // Half the crowd runs: of 100 members, 50 play the clip with the track and the event,
            // and 50 sit in Idle, whose clip has neither.
            a.SetBool("Run", i % 2 == 0);
        }
    }
    for (auto _ : state) {
        engine.step(1.f / 60.f);
    }
    // Using the total keeps the compiler from dropping the callback's increments as unused work.
    benchmark::DoNotOptimize(events);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsStep)->Arg(100)->Arg(1000);

// A crowd as the levels have it: most stand idle (a breathing scale over a pose that holds
// still), some run, and each follows a graph of ten transitions, three of them from any state.
void BM_CrowdAnimatorsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.addSubsystem(std::make_unique<AnimationSystem>());
    AnimationClip idle("Idle", 1.2f, true);
    idle.tracks.push_back(
        {"Model",
         AnimatedProperty::Scale,
         {{0.f, glm::vec3(1.f)}, {0.6f, {1.04f, 0.96f, 1.04f}}, {1.2f, glm::vec3(1.f)}}});
    idle.tracks.push_back(
        {"Model", AnimatedProperty::Position, {{0.f, glm::vec3(0.f)}, {1.2f, glm::vec3(0.f)}}});
    idle.tracks.push_back(
        {"Model", AnimatedProperty::Rotation, {{0.f, glm::vec3(0.f)}, {1.2f, glm::vec3(0.f)}}});
    AnimationClip run("Run", 0.4f, true);
    run.tracks.push_back(
        {"Model",
         AnimatedProperty::Rotation,
         {{0.f, {12.f, 0.f, -6.f}}, {0.2f, {12.f, 0.f, 6.f}}, {0.4f, {12.f, 0.f, -6.f}}}});
    // Four states share this clip without tracks. Nothing here sets hit, Fall, throw or attack, so
    // these states only add transitions to be checked.
    AnimationClip hit("Hit", 0.5f, true);
    AnimatorController c("Crowd");
    c.addBool("Run").addBool("hit").addBool("Fall").addTrigger("throw").addTrigger("attack");
    c.addState("Idle", &idle);
    c.addState("Run", &run);
    c.addState("Hit", &hit);
    c.addState("Fall", &hit);
    c.addState("Throw", &hit);
    c.addState("Attack", &hit);
    // A transition from "any" counts in whichever state the member is. An idle member therefore
    // has five to consider: these three, Idle to Hit and Idle to Run.
    c.addTransition("any", "Fall").ifTrue("Fall");
    c.addTransition("any", "Attack").ifTrigger("attack");
    c.addTransition("any", "Throw").ifTrigger("throw");
    c.addTransition("Idle", "Hit").ifTrue("hit");
    c.addTransition("Run", "Hit").ifTrue("hit");
    c.addTransition("Hit", "Idle").ifFalse("hit");
    c.addTransition("Idle", "Run").ifTrue("Run");
    c.addTransition("Run", "Idle").ifFalse("Run");
    c.addTransition("Attack", "Idle").exitAt(1.f);
    c.addTransition("Throw", "Idle").exitAt(1.f);
    {
        SceneBuild build(engine.activeScene());
        for (int i = 0; i < count; ++i) {
            GameObject& o = engine.activeScene().CreateObject("Person" + std::to_string(i));
            engine.activeScene().CreateObject("Model", &o);
            auto& a = o.AddComponent<Animator>();
            a.controller = &c;
            // One in four runs: with 64 members, 0, 4 and so on up to 60 make 16 runners and leave
            // 48 idle.
            a.SetBool("Run", i % 4 == 0);
        }
    }
    for (auto _ : state) {
        engine.step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CrowdAnimatorsStep)->Arg(64)->Arg(1000);

// Scale, shake and local-height tweens on many objects, restarted as they complete.
void BM_TweensStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.addSubsystem(std::make_unique<TweenSystem>());
    for (int i = 0; i < count; ++i) {
        GameObject& o = engine.activeScene().CreateObject("Piece" + std::to_string(i));
        // The remainder deals out the three kinds almost evenly: 100 objects get 34 scale, 33
        // shake and 33 height tweens.
        switch (i % 3) {
        case 0:
            // A loop count of -1 repeats without end, so the number of running tweens does not
            // shrink during the timed steps.
            Tween::Scale(o, 0.1f, 0.8f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tween::ShakeScale(o, 0.5f, 0.8f, 8, 45.f).SetLoops(-1);
            break;
        default:
            Tween::LocalMoveY(o, -0.43f, 0.5f).SetEase(Ease::InOutBounce).SetLoops(-1);
            break;
        }
    }
    for (auto _ : state) {
        engine.step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensStep)->Arg(100)->Arg(1000);

} // namespace
