// The levels of bosses, weapons, cages, gifts, enemy snakes and props.
//
//   BM_BossFightFrame      HammerKing at its busiest: the boss throwing at the snake while its
//                          22 minions run free (their countdown held off), the built-in player
//                          playing; median and 99th percentile of the frame times (milliseconds,
//                          counters), rendering excluded
//   BM_ActorLevelLoad/N    loading each of those levels from content already read (the scene
//                          built, its objects created and activated, the navigation mesh baked)

#include "actors/BossLevelBehaviour.hpp"
#include "app/Autopilot.hpp"
#include "app/GameSetup.hpp"
#include "bench/support/Percentiles.hpp"
#include "level/GameManager.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/storage/SaveStore.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kTimedFrames = 1200;
const char* const kLevels[] = {"CageYard",   "GiftGarden",  "SpearCanyon", "SerpentPond",
                               "HammerKing", "TotemThrone", "TwinIslands"};

int buildIndexOf(const std::string& scene) {
    std::ifstream in(COIL_SOURCE_DIR "/content/build.json");
    const nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
    if (!build.is_object()) {
        return -1;
    }
    const auto& list = build["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get<std::string>() == "scenes/" + scene + ".json") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct Game {
    platform::Engine engine{7};
    platform::InputSystem* input = nullptr;
    app::Autopilot pilot{7};
    double time = 0.0;

    Game() {
        platform::SaveStore::Close();
        app::GameSetup::addSubsystems(engine, nullptr, false);
        input = engine.subsystem<platform::InputSystem>();
    }
    bool install(benchmark::State& state) {
        platform::ContentLoader content;
        if (!content.install(engine)) {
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

void BM_BossFightFrame(benchmark::State& state) {
    Game game;
    const int index = buildIndexOf("HammerKing");
    if (index < 0 || !game.install(state) || !game.engine.loadNow(index)) {
        state.SkipWithError("HammerKing does not load");
        return;
    }
    for (int i = 0; i < 90; ++i) {
        game.frame();
    }
    // The fight at once, with every minion out and staying out.
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->isBossEnabled = true;
    }
    if (BossLevelBehaviour* level = BossLevelBehaviour::instance.get()) {
        level->timer = 1e6f;
        level->ActivateMinions();
    }
    for (int i = 0; i < 60; ++i) {
        game.frame();
    }
    bench::timePlayedFrames(state, game, kDt);
    if (const BossLevelBehaviour* level = BossLevelBehaviour::instance.get()) {
        const platform::GameObject* holder = level->minionsHolder.get();
        state.counters["minions_left"] = holder ? static_cast<double>(holder->childCount()) : 0.0;
        state.counters["won"] = level->isVictory ? 1 : 0;
    }
}
BENCHMARK(BM_BossFightFrame)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

void BM_ActorLevelLoad(benchmark::State& state) {
    const char* name = kLevels[state.range(0)];
    state.SetLabel(name);
    Game game;
    const int index = buildIndexOf(name);
    if (index < 0 || !game.install(state)) {
        state.SkipWithError("the level is not in the build list");
        return;
    }
    for (auto _ : state) {
        if (!game.engine.loadNow(index)) {
            state.SkipWithError("the level does not load");
            return;
        }
    }
}
BENCHMARK(BM_ActorLevelLoad)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace
