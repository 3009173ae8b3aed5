/*
 * Times Engine::step at a fixed 1/60 s frame for two loads, animators and tweens, with 100 and
 * 1000 objects each. Each benchmark builds its own engine holding just the one subsystem under
 * test, fills the active scene before the timed loop and then only steps. Items processed are
 * frames times objects, so the reported rate is per object and the two sizes can be compared.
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
    // First and last keys are equal, so the loop wraps without a jump; the event at 0.25 s falls
    // on the 30 degree peak.
    run.tracks.push_back(
        {"Head",
         AnimatedProperty::Rotation,
         {{0.f, glm::vec3(0.f)}, {0.25f, {0.f, 30.f, 0.f}}, {0.5f, glm::vec3(0.f)}}});
    run.AddEvent(0.25f, "Step");
    AnimationClip idle("Idle", 1.f, true);
    AnimatorController c("Crowd");
    c.addBool("Run").addTrigger("attack");
    c.addState("Idle", &idle);
    c.addState("Run", &run);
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
            // Even members switch to Run and odd ones stay in Idle, whose clip has no tracks or
            // events: of 100 members, 50 run.
            a.SetBool("Run", i % 2 == 0);
        }
    }
    for (auto _ : state) {
        engine.step(1.f / 60.f);
    }
    // Keeps the count observable, so the callback's work cannot be dropped as unused.
    benchmark::DoNotOptimize(events);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsStep)->Arg(100)->Arg(1000);

// Scale, shake and local-height tweens on many objects, restarted as they complete.
void BM_TweensStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.addSubsystem(std::make_unique<TweenSystem>());
    for (int i = 0; i < count; ++i) {
        GameObject& o = engine.activeScene().CreateObject("Piece" + std::to_string(i));
        // Spreads the three tween kinds evenly: 100 objects give 34 scales, 33 shakes and 33
        // moves, all looping without end so the load stays constant.
        switch (i % 3) {
        case 0:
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
