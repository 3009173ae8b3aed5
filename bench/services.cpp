#include "platform/content/ContentRoot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/HandOver.hpp"
#include "platform/services/InterstitialAd.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/BannerClearance.hpp"
#include "services/AdMobManager.hpp"
#include "services/FaceBookScript.hpp"
#include "services/FlurryStart.hpp"
#include "services/PluginEssentials.hpp"
#include "services/RankedEvent.hpp"
#include "services/TenjinManager.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.f / 60.f;

void installSettings() {
    platform::FaultList ignored;
    auto s = platform::ServiceSettings::load(
        platform::ServiceSettings::shippedFile(platform::ContentRoot::get()), {}, {}, ignored);
    if (s) {
        platform::ServiceSettings::install(s.value());
    }
}

platform::ServiceSimulations install(platform::Engine& engine, platform::AdTiming timing = {}) {
    platform::ServiceSimulations::Options o;
    o.timing = timing;
    auto sims =
        platform::ServiceSimulations::install(engine, o, platform::ServiceSettings::current());
    return sims ? sims.value() : platform::ServiceSimulations{};
}

// A frame of a run that has the services and their hub, with its ads loaded and nothing due:
// what the hub, the ad manager and the network's clock add to every frame. Arg 0 is the same
// frame without any services, for comparison.
void BM_FrameWithServices(benchmark::State& state) {
    installSettings();
    platform::Engine engine;
    if (state.range(0)) {
        install(engine);
        platform::GameObject& o = engine.activeScene().CreateObject("Services");
        auto& hub = o.AddComponent<PluginEssentials>();
        hub.admobManager = o.AddComponent<AdMobManager>();
        hub.flurry = o.AddComponent<FlurryStart>();
        o.AddComponent<FaceBookScript>();
        o.AddComponent<TenjinManager>();
    }
    engine.run(2.f, kFrame); // every ad loaded
    for (auto _ : state) {
        engine.step(kFrame);
    }
    platform::ServiceSettings::reset();
}
BENCHMARK(BM_FrameWithServices)->ArgName("services")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame in which `events` ad events come due: raised on the network's thread, handed over at
// the frame's hand-over step and run on the game thread.
void BM_HandOverPerFrame(benchmark::State& state) {
    installSettings();
    platform::Engine engine;
    platform::AdTiming now;
    now.load = 0.0;
    auto sims = install(engine, now);
    const int events = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<platform::InterstitialAd>> ads;
    auto alive = std::make_shared<char>(0);
    long handled = 0;
    for (int i = 0; i < events; ++i) {
        auto ad = sims.ads->CreateInterstitial("unit");
        auto counted = platform::handOver<>(engine.mainThreadQueue(), alive, [&] { ++handled; });
        ad->setHandlers({counted, {}, {}, {}});
        ads.push_back(std::move(ad));
    }
    for (auto _ : state) {
        for (auto& ad : ads) {
            ad->LoadAd({});
        }
        engine.step(kFrame);
    }
    if (handled != static_cast<long>(state.iterations()) * events) {
        state.SkipWithError("events were lost");
    }
    state.SetItemsProcessed(state.iterations() * events);
    platform::ServiceSettings::reset();
}
BENCHMARK(BM_HandOverPerFrame)->ArgName("events")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// One call into an analytics service, written as its JSON line to analytics.jsonl (flushed, as
// every line is) or, with arg 0, only formatted.
void BM_AnalyticsRecord(benchmark::State& state) {
    std::string pattern = "/tmp/coil-bench-analytics-XXXXXX";
    const char* folder = mkdtemp(pattern.data());
    platform::AnalyticsLog log([] { return 12.5; });
    if (state.range(0) && folder) {
        if (!log.open(std::filesystem::path(folder) / platform::AnalyticsLog::kFileName)) {
            state.SkipWithError("cannot open the record");
        }
    }
    const platform::AnalyticsLog::Args args = {
        {"name", "LevelStarted"}, {"params", {{"LevelName: ", "12"}}}, {"timed", true}};
    for (auto _ : state) {
        log.record("flurry", "event", args);
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_AnalyticsRecord)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One reward dispatched to a handler at each of the dispatcher's six steps (the HUD's claim and
// revive, the popup, the upgrades, the shop, the key chest), each testing its flag.
void BM_RewardDispatch(benchmark::State& state) {
    RankedEvent<> earned;
    std::vector<platform::Subscription> steps;
    bool flags[6] = {};
    int granted = 0;
    int i = 0;
    for (int rank : {100, 110, 200, 300, 400, 500}) {
        bool* flag = &flags[i++];
        steps.push_back(earned.subscribe(rank, [flag, &granted] {
            if (*flag) {
                *flag = false;
                ++granted;
            }
        }));
    }
    for (auto _ : state) {
        flags[3] = true;
        earned.raise();
    }
    benchmark::DoNotOptimize(granted);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RewardDispatch);

// A frame of the level's screen keeping its three panels clear of the banner: arg 1 with the
// banner up (each panel reads its height and the canvas scale), arg 0 without the panels'
// clearance at all.
void BM_BannerClearance(benchmark::State& state) {
    installSettings();
    platform::Engine engine;
    install(engine);
    platform::Scene& scene = engine.activeScene();
    platform::GameObject& o = scene.CreateObject("Services");
    auto& hub = o.AddComponent<PluginEssentials>();
    hub.admobManager = o.AddComponent<AdMobManager>();
    platform::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    for (const char* name : {"InGameUi", "VictoryUi", "DefeatUi"}) {
        platform::GameObject& panel = scene.CreateObject(name, &canvas);
        auto& rect = panel.AddComponent<platform::UiRect>();
        rect.anchorMin = {0.f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        if (state.range(0)) {
            panel.AddComponent<BannerClearance>();
        }
    }
    engine.run(0.1f, kFrame);
    hub.ShowBannerAds();
    engine.run(1.f, kFrame); // the banner is up
    if (hub.admobManager->bannerHeight() <= 0.f) {
        state.SkipWithError("no banner");
    }
    for (auto _ : state) {
        engine.step(kFrame);
    }
    platform::ServiceSettings::reset();
}
BENCHMARK(BM_BannerClearance)->ArgName("clearance")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
