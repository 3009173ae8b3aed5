#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Scene.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Scene;

// The cheapest behaviour there is: what the frame costs with nothing to do.
class Idle : public platform::Component {
public:
    void Update() override {}
};

constexpr int kObjects = 10000;

// `perParent` 0 puts every object at the top level; otherwise objects sit in groups of
// `perParent` children under their own top-level parent.
void fill(Engine& engine, int perParent) {
    Scene& scene = engine.activeScene();
    platform::SceneBuild build(scene);
    GameObject* parent = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        if (perParent > 0 && i % perParent == 0) {
            parent = &scene.CreateObject("Group" + std::to_string(i / perParent));
        }
        GameObject& o = scene.CreateObject("Actor" + std::to_string(i), parent);
        o.AddComponent<Idle>();
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    fill(engine, static_cast<int>(state.range(0)));
    engine.step(1.f / 60.f); // first frames, order built
    for (auto _ : state) {
        engine.step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EmptyFrame)->ArgName("perParent")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_FindWithTag(benchmark::State& state) {
    Engine engine;
    fill(engine, 0);
    // The one tagged object is the last in scene order, so every lookup walks them all.
    engine.activeScene().roots().back()->setTag("Player");
    engine.step(1.f / 60.f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.FindWithTag("Player"));
    }
}
BENCHMARK(BM_FindWithTag)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// A frame in which one object is spawned and one removed, as when the snake eats a member of
// the crowd and another one runs in.
void BM_FrameWithSpawnAndRemoval(benchmark::State& state) {
    Engine engine;
    fill(engine, static_cast<int>(state.range(0)));
    platform::ObjectTemplate member("Member", [](Scene& s) {
        GameObject& o = s.CreateObject("Member");
        o.AddComponent<Idle>();
        return &o;
    });
    engine.step(1.f / 60.f);
    for (auto _ : state) {
        GameObject* spawned = engine.Instantiate(member, {0.f, 0.f, 0.f});
        engine.step(1.f / 60.f);
        engine.Destroy(*spawned);
    }
}
BENCHMARK(BM_FrameWithSpawnAndRemoval)
    ->ArgName("perParent")
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

// A frame in which a piece of `parts` objects (a crowd member with its body parts) is spawned
// and one removed, among ten thousand objects in groups of ten.
void BM_FrameWithPieceRemoval(benchmark::State& state) {
    Engine engine;
    fill(engine, 10);
    const int parts = static_cast<int>(state.range(0));
    platform::ObjectTemplate member("Member", [parts](Scene& s) {
        GameObject& root = s.CreateObject("Member");
        root.AddComponent<Idle>();
        GameObject* at = &root;
        for (int i = 1; i < parts; ++i) {
            at = &s.CreateObject("Part" + std::to_string(i), i % 4 == 0 ? &root : at);
            at->AddComponent<Idle>();
        }
        return &root;
    });
    engine.step(1.f / 60.f);
    for (auto _ : state) {
        GameObject* spawned = engine.Instantiate(member, {0.f, 0.f, 0.f});
        engine.step(1.f / 60.f);
        engine.Destroy(*spawned);
    }
}
BENCHMARK(BM_FrameWithPieceRemoval)
    ->ArgName("parts")
    ->Arg(4)
    ->Arg(13)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond);

} // namespace
