/*
 * Times whole engine steps that draw into a real window, in three variants: plain, with a HUD on
 * top, and without shadows. Each goes through frames(), which opens the window, sets up the engine
 * and its systems, has buildScene() and, if asked, buildHud() fill the scene, and runs a few
 * untimed steps before the measured ones. The renderers take bare pointers to materials owned by
 * palette(), which is shared by all variants. A window that can't be opened skips the benchmark
 * with the reason.
 */
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/render/Window.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Frame time of the window build: a level-sized scene of 300 lit objects with shadows, a few
// particle effects and a rig camera, drawn at 720×1280. Run it under a virtual display with
// the software renderer:
//   xvfb-run -a -s "-screen 0 720x1280x24" ./build/release/bench_render
namespace {

using platform::GameObject;

// Laid out below as 20 rows of 15.
constexpr int kObjects = 300;

// Built on the first call and kept until the program ends, so the pointers given to renderers
// outlast every scene. Entries 0 to 4 colour the actors and entry 5 the ground.
std::vector<std::unique_ptr<platform::Material>>& palette() {
    static std::vector<std::unique_ptr<platform::Material>> materials = [] {
        const platform::Color colours[] = {{0.95f, 0.3f, 0.3f},   {1.f, 0.84f, 0.2f},
                                           {0.25f, 0.56f, 0.96f}, {0.62f, 0.4f, 0.92f},
                                           {1.f, 0.55f, 0.16f},   {0.3f, 0.86f, 0.42f}};
        std::vector<std::unique_ptr<platform::Material>> out;
        for (const auto& c : colours) {
            out.push_back(std::make_unique<platform::Material>("Bench", c));
        }
        return out;
    }();
    return materials;
}

void buildScene(platform::Scene& scene, bool shadows) {
    platform::SceneBuild build(scene);
    GameObject& sun = scene.CreateObject("Sun");
    sun.setRotation(platform::quatFromEuler({50.f, -30.f, 0.f}));
    // The one thing the `shadows` flag changes: the light itself stays, so the variants differ
    // only in shadow strength.
    sun.AddComponent<platform::Light>().shadowStrength = shadows ? 0.5f : 0.f;
    GameObject& ground = scene.CreateObject("Ground");
    ground.setLocalScale({4, 1, 8});
    ground.setLocalPosition({0, 0, 30});
    auto& g = ground.AddComponent<platform::MeshRenderer>();
    g.mesh = "plane";
    g.castShadow = false;
    g.materials = {palette()[5].get()};

    const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    std::vector<GameObject*> targets;
    for (int i = 0; i < kObjects; ++i) {
        GameObject& o = scene.CreateObject("Actor" + std::to_string(i));
        // Columns are 1.6 apart and rows 2.5: object 17 is in column 2 of row 1, at x = -7.8, z =
        // 2.5.
        float x = static_cast<float>(i % 15) * 1.6f - 11.f;
        float z = static_cast<float>(i / 15) * 2.5f;
        o.setLocalPosition({x, 0.6f, z});
        o.setLocalScale({0.8f, 0.8f, 0.8f});
        platform::Renderer* r = nullptr;
        // Every tenth object is skinned, 30 of the 300. As 10 is a multiple of 5, all of them get
        // the "box" mesh and the first colour.
        if (i % 10 == 0) {
            auto& s = o.AddComponent<platform::SkinnedMeshRenderer>();
            s.SetBlendShapeWeight(0, 50.f);
            r = &s;
        } else {
            r = &o.AddComponent<platform::MeshRenderer>();
        }
        // Mesh and colour use the same remainder, so the actors have five pairings of the two, not
        // 25.
        r->mesh = meshes[i % 5];
        r->materials = {palette()[static_cast<std::size_t>(i) % 5].get()};
        // The first and last objects are opposite corners of the grid, (-11, 0.6, 0) and (11.4,
        // 0.6, 47.5), so the camera's targets span all of it.
        if (i == 0 || i == kObjects - 1) {
            targets.push_back(&o);
        }
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& fx = scene.CreateObject("Effect" + std::to_string(i));
        fx.setLocalPosition({static_cast<float>(i) * 5.f - 7.f, 1.f, 10.f + i * 8.f});
        auto& p = fx.AddComponent<platform::ParticleSystem>();
        // The run covers about 5 s of simulated time (10 + 300 frames), so the effects have to
        // repeat to load the later frames too.
        p.loop = true;
        p.emissionRate = 60.f;
        p.burstCount = 40;
    }
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<platform::Camera>();
    auto& rig = cam.AddComponent<platform::MultiTargetCamera>();
    rig.SetTargets(targets);
    rig.Snap();
}

void buildHud(platform::Scene& scene) {
    platform::SceneBuild build(scene);
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    const char* labels[] = {"LEVEL 12", "1234", "x5 COMBO", "Targets 17", "TAP TO PLAY"};
    for (int i = 0; i < 5; ++i) {
        GameObject& label = scene.CreateObject(labels[i], &canvas);
        auto& rect = label.AddComponent<platform::UiRect>();
        // The five labels go down from y = 500 to y = -380 in steps of 220, more than their height
        // of 90, so they don't overlap.
        rect.anchoredPosition = {0.f, 500.f - static_cast<float>(i) * 220.f};
        rect.sizeDelta = {600.f, 90.f};
        label.AddComponent<platform::Text>().text = labels[i];
    }
}

void frames(benchmark::State& state, bool hud, bool shadows = true) {
    platform::Window window;
    platform::WindowOptions options;
    options.vsync = false; // measure the drawing, not the display's refresh
    if (const platform::Status opened = window.create(options); !opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    {
        // The engine lives in an inner block so that it and its systems, which hold the window's
        // address, are destroyed before the window.
        platform::Engine engine(1);
        if (hud) {
            engine.addSubsystem(std::make_unique<platform::UiSystem>()).attachWindow(window);
        }
        auto& render = engine.addSubsystem(std::make_unique<platform::RenderSystem>(&window));
        buildScene(engine.activeScene(), shadows);
        if (hud) {
            buildHud(engine.activeScene());
        }
        // Keeps the work of the first frames out of the measured times.
        for (int i = 0; i < 10; ++i) {
            engine.step(1.f / 60.f);
        }
        std::vector<double> times;
        // drawSeconds() is a running total, so it's read after the warm-up and subtracted later to
        // leave only the measured frames.
        const double drawnBefore = window.drawSeconds();
        double total = 0.0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine.step(1.f / 60.f);
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            times.push_back(seconds);
            total += seconds;
        }
        std::sort(times.begin(), times.end());
        // With no samples, times.size() - 1 below would wrap around to a huge index.
        if (!times.empty()) {
            // Needs the sorted list. With 300 samples, 0.5 picks index 150 and 0.99 index 297, the
            // third slowest frame; the min keeps q = 1 on the last one.
            auto at = [&](double q) {
                return times[std::min(
                    times.size() - 1,
                    static_cast<std::size_t>(q * static_cast<double>(times.size())))];
            };
            state.counters["median_ms"] = at(0.5) * 1e3;
            state.counters["p99_ms"] = at(0.99) * 1e3;
            state.counters["fps_median"] = 1.0 / at(0.5);
            // The part of the frame spent drawing it (scene, overlays, swap).
            state.counters["render_share"] = (window.drawSeconds() - drawnBefore) / total;
        }
        // Read before the block ends, while `render` still refers to a living system.
        state.counters["objects"] = render.objectsDrawn();
        state.counters["width"] = platform::Screen::width();
        state.counters["height"] = platform::Screen::height();
    }
}

void BM_WindowFrame(benchmark::State& state) {
    frames(state, false);
}
void BM_WindowFrameWithHud(benchmark::State& state) {
    frames(state, true);
}
void BM_WindowFrameNoShadows(benchmark::State& state) {
    frames(state, false, false);
}

// Manual time makes the library use the seconds that frames() reports. The fixed count gives all
// three variants the same number of samples for their percentiles.
BENCHMARK(BM_WindowFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WindowFrameWithHud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WindowFrameNoShadows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
