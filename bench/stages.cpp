// The staged levels: the frame cost of the giant-crush finish from the touch of the figure
// through the squeeze and the burst in slow motion (median and 99th percentile, milliseconds),
// and the load time of each staged level, its navigation mesh included.
//
//   BM_GiantCrushFinish        GiantSqueeze, played by the autopilot up to the figure; then
//                              the squeeze held on (the meter's output, driven directly) and the
//                              burst with its slow motion, one iteration a frame
//   BM_StageLevelLoad/<scene>  the scene loaded again and again from the content cache

#include "actors/DiamondScript.hpp"
#include "app/Autopilot.hpp"
#include "app/GameSetup.hpp"
#include "bench/support/Percentiles.hpp"
#include "level/GameManager.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/storage/SaveStore.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60.f;
// From the touch to the victory: about 2.5 s of squeeze and 3.2 s of burst.
constexpr int kFinishFrames = 360;
constexpr int kMaxApproachFrames = 120 * 60;

struct Game {
    platform::Engine engine{7};
    platform::InputSystem* input = nullptr;
    app::Autopilot pilot{7};
    platform::BuildList build;
    double time = 0.0;

    Game() {
        platform::SaveStore::Close();
        app::GameSetup::addSubsystems(engine, nullptr, false);
        input = engine.subsystem<platform::InputSystem>();
    }

    int install(const std::string& scene, benchmark::State& state) {
        platform::ContentLoader content;
        platform::Result<platform::BuildList> list = content.loadBuildList();
        if (!content.install(engine) || !list) {
            state.SkipWithError("the shipped content does not load");
            return -1;
        }
        build = list.value();
        const auto it = std::find(build.names.begin(), build.names.end(), scene);
        if (it == build.names.end()) {
            state.SkipWithError("the scene is not in the build list");
            return -1;
        }
        return static_cast<int>(it - build.names.begin());
    }
};

void BM_GiantCrushFinish(benchmark::State& state) {
    Game game;
    const int index = game.install("GiantSqueeze", state);
    if (index < 0 || !game.engine.loadNow(index)) {
        return;
    }
    for (int i = 0; i < kMaxApproachFrames; ++i) {
        const DiamondScript* end = DiamondScript::instance.get();
        if (end && end->isCrushObject) {
            break;
        }
        game.pilot.update(*game.input, game.time);
        game.engine.step(kDt);
        game.time += kDt;
    }
    const DiamondScript* end = DiamondScript::instance.get();
    GameManager* gm = GameManager::Instance.get();
    if (!end || !end->isCrushObject || !gm) {
        state.SkipWithError("the autopilot did not reach the figure");
        return;
    }
    std::vector<double> ms;
    ms.reserve(kFinishFrames);
    int slowFrames = 0;
    for (auto _ : state) {
        gm->canAddPower = false;
        const auto start = std::chrono::steady_clock::now();
        game.engine.step(kDt);
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
        slowFrames += platform::Time::timeScale() < 1.f ? 1 : 0;
    }
    bench::reportPercentiles(state, ms, "ms");
    state.counters["slow_motion_frames"] = slowFrames;
    state.counters["victories"] = gm->_victoryRuns;
}
BENCHMARK(BM_GiantCrushFinish)
    ->UseManualTime()
    ->Iterations(kFinishFrames)
    ->Unit(benchmark::kMillisecond);

void BM_StageLevelLoad(benchmark::State& state, const std::string& scene) {
    Game game;
    const int index = game.install(scene, state);
    if (index < 0) {
        return;
    }
    for (auto _ : state) {
        if (!game.engine.loadNow(index)) {
            state.SkipWithError("the scene does not load");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_StageLevelLoad, BridgeRun, std::string("BridgeRun"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageLevelLoad, PoleDeck, std::string("PoleDeck"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageLevelLoad, DoorLadder, std::string("DoorLadder"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageLevelLoad, GiantSqueeze, std::string("GiantSqueeze"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageLevelLoad, GiantCoins, std::string("GiantCoins"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageLevelLoad, DiamondSpire, std::string("DiamondSpire"))
    ->Unit(benchmark::kMillisecond);

} // namespace
