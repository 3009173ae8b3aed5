// Frame cost of the shipped levels while they are played: logic, physics, navigation,
// animation and tweens, without rendering. The autopilot plays (its own decisions are not
// timed); each benchmark iteration is one frame of 1/60 s, timed by hand, and the median and
// 99th percentile of the frame times are reported as counters (in milliseconds).
//
//   BM_Level5Frame            the shipped Level5 (64 people in four groups)
//   BM_LevelFrame/N           every level of the build list
//   BM_LevelLoad/N            loading every level of the build list from content already read:
//                             the scene built, its objects created and activated, its navigation
//                             mesh baked (the cost a player waits for between two levels)
//   BM_BusiestLevelFrame      the campaign level with the most objects, played
//   BM_StressCrowd/N          Level5 grown to N crowd members with copies of the person
//                             template, spread over a larger ground around the snake
//   BM_SpawnFirstFrame/N      the one frame after Level5 has grown to N members mid-play

#include "app/Autopilot.hpp"
#include "app/GameSetup.hpp"
#include "bench/support/Percentiles.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/storage/SaveStore.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Engine;
using platform::GameObject;

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel5 = 5;
// Frames before timing starts: the level's first second, the first touch, the body's start.
constexpr int kWarmUpFrames = 150;
constexpr int kTimedFrames = 1200;

// The scene names of the shipped build list, by build index (read before any benchmark runs, so
// that every level added to the campaign is measured).
std::vector<std::string> shippedScenes() {
    std::ifstream in(COIL_SOURCE_DIR "/content/build.json");
    const nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
        for (const auto& entry : build["scenes"]) {
            const std::string file = entry.is_string() ? entry.get<std::string>() : "";
            const std::size_t slash = file.find_last_of('/');
            const std::size_t dot = file.rfind(".json");
            const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
            names.push_back(file.substr(from, dot == std::string::npos ? dot : dot - from));
        }
    }
    return names;
}

// The last build index of the campaign (at least 1, so that a broken list still shows up as
// a skipped benchmark rather than none).
int lastLevel() {
    return std::max(1, static_cast<int>(shippedScenes().size()) - 1);
}

// Everything a headless run has, except the renderer.
struct Game {
    Engine engine{7};
    platform::InputSystem* input = nullptr;
    app::Autopilot pilot{7};
    double time = 0.0;

    Game() {
        platform::SaveStore::Close(); // an in-memory store: a fresh install every run
        // The facilities of a headless run, as `coil sim` puts them together.
        app::GameSetup::addSubsystems(engine, nullptr, false);
        input = engine.subsystem<platform::InputSystem>();
    }

    bool load(int scene, benchmark::State& state) {
        platform::ContentLoader content;
        if (!content.install(engine) || !engine.loadNow(scene)) {
            state.SkipWithError("the shipped content does not load");
            return false;
        }
        return true;
    }

    void frame() {
        pilot.update(*input, time);
        engine.step(kDt);
        time += kDt;
    }
};

// Times `kTimedFrames` frames after the warm-up and reports median and 99th percentile.
void timeFrames(benchmark::State& state, Game& game) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        game.frame();
    }
    bench::timePlayedFrames(state, game, kDt);
}

void BM_Level5Frame(benchmark::State& state) {
    Game game;
    if (!game.load(kLevel5, state)) {
        return;
    }
    timeFrames(state, game);
    if (GameManager* gm = GameManager::Instance.get()) {
        state.counters["targets_left"] = gm->TargetCount();
    }
}
BENCHMARK(BM_Level5Frame)->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

// Every level of the build list, played by the autopilot: the frame each shipped level costs.
void BM_LevelFrame(benchmark::State& state) {
    Game game;
    if (!game.load(static_cast<int>(state.range(0)), state)) {
        return;
    }
    timeFrames(state, game);
}
BENCHMARK(BM_LevelFrame)
    ->ArgName("level")
    ->DenseRange(1, lastLevel())
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// Loading each level of the build list again and again, from content read once: what a restart
// or the step to the next level costs, the navigation mesh included.
void BM_LevelLoad(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const std::vector<std::string> scenes = shippedScenes();
    if (index < static_cast<int>(scenes.size())) {
        state.SetLabel(scenes[index]);
    }
    Game game;
    if (!game.load(index, state)) {
        return;
    }
    for (auto _ : state) {
        if (!game.engine.loadNow(index)) {
            state.SkipWithError("the level does not load");
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(game.engine.activeScene().objectCount());
    // The mesh the last load baked: a level whose crowd has nowhere to walk shows 0 here.
    if (const auto* nav = game.engine.subsystem<platform::NavigationWorld>()) {
        state.counters["nav_polygons"] = nav->polygonCount();
    }
}
BENCHMARK(BM_LevelLoad)
    ->ArgName("level")
    ->DenseRange(1, lastLevel())
    ->Unit(benchmark::kMillisecond);

// The campaign level that holds the most objects at its start, found by loading each one, then
// played by the autopilot like BM_LevelFrame.
void BM_BusiestLevelFrame(benchmark::State& state) {
    const std::vector<std::string> scenes = shippedScenes();
    int busiest = -1;
    std::size_t most = 0;
    {
        Game probe;
        platform::ContentLoader content;
        if (!content.install(probe.engine)) {
            state.SkipWithError("the shipped content does not load");
            return;
        }
        for (int i = 1; i < static_cast<int>(scenes.size()); ++i) {
            if (probe.engine.loadNow(i) && probe.engine.activeScene().objectCount() > most) {
                most = probe.engine.activeScene().objectCount();
                busiest = i;
            }
        }
    }
    if (busiest < 0) {
        state.SkipWithError("no level of the build list loads");
        return;
    }
    state.SetLabel(scenes[busiest]);
    Game game;
    if (!game.load(busiest, state)) {
        return;
    }
    timeFrames(state, game);
    state.counters["level"] = busiest;
    state.counters["objects"] = static_cast<double>(most);
}
BENCHMARK(BM_BusiestLevelFrame)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

constexpr int kLevel5Crowd = 64;

// Grows the loaded Level5 to `members` crowd members: more people on a ground large enough to
// hold them, one every 1.6 m, under the level's own holder of targets.
bool growCrowd(Game& game, int members, benchmark::State& state) {
    const int extra = std::max(0, members - kLevel5Crowd);
    platform::ContentLoader content;
    platform::Result<platform::ObjectTemplate> found = content.findTemplate("Person");
    if (!found) {
        state.SkipWithError(found.message().c_str());
        return false;
    }
    platform::ObjectTemplate person = found.value();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(extra))));
    const float spacing = 1.6f;
    const float half = spacing * static_cast<float>(side) * 0.5f + 4.f;
    GameObject* holder = game.engine.FindWithTag("Target");
    {
        platform::Scene& scene = game.engine.activeScene();
        platform::SceneBuild build(scene);
        GameObject& ground = scene.CreateObject("StressGround");
        ground.setLayer(GameLayers::Ground);
        ground.setPosition({0.f, -0.5f, 14.f});
        ground.AddComponent<platform::BoxCollider>().setSize({2.f * half, 1.f, 2.f * half});
    }
    if (auto* nav = game.engine.subsystem<platform::NavigationWorld>()) {
        nav->rebake();
    }
    for (int i = 0; i < extra; ++i) {
        const float x =
            (static_cast<float>(i % side) - static_cast<float>(side - 1) * 0.5f) * spacing;
        const float z =
            14.f + (static_cast<float>(i / side) - static_cast<float>(side - 1) * 0.5f) * spacing;
        if (GameObject* p = platform::Instantiate(person, {x + 0.37f, 0.f, z + 0.21f})) {
            p->SetParent(holder);
        }
    }
    return true;
}

void BM_StressCrowd(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    Game game;
    if (!game.load(kLevel5, state)) {
        return;
    }
    if (!growCrowd(game, members, state)) {
        return;
    }
    timeFrames(state, game);
    state.counters["members"] = std::max(members, kLevel5Crowd);
    // Members left out of the crowd's steps in the last frame: standing still, nobody near.
    if (const auto* nav = game.engine.subsystem<platform::NavigationWorld>()) {
        state.counters["resting"] = nav->restingAgentCount();
    }
}
BENCHMARK(BM_StressCrowd)
    ->ArgName("members")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// The first frame after the crowd has grown to N members while the level is being played: the
// frame that runs every new member's first-frame hook. Each iteration is a fresh level.
void BM_SpawnFirstFrame(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Game game;
        if (!game.load(kLevel5, state)) {
            return;
        }
        for (int i = 0; i < 30; ++i) {
            game.frame();
        }
        if (!growCrowd(game, members, state)) {
            return;
        }
        game.pilot.update(*game.input, game.time);
        const auto start = std::chrono::steady_clock::now();
        game.engine.step(kDt);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["members"] = std::max(members, kLevel5Crowd);
}
BENCHMARK(BM_SpawnFirstFrame)
    ->ArgName("members")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
