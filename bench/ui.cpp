// The screen interface's per-frame cost: hit tests (every tap asks whether it is over the
// interface, and the joystick and buttons ask again) and the frame step of input and UI, for a
// HUD of a given number of elements.
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/input/Joystick.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// Panels of four levels deep, each holding a button with a label, like the level's screen.
void buildHud(Scene& scene, int elements) {
    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < elements / 4; ++i) {
        GameObject* parent = &canvas;
        for (int depth = 0; depth < 2; ++depth) {
            auto& panel = scene.CreateObject("panel", parent);
            auto& r = panel.AddComponent<UiRect>();
            r.anchorMin = {0.f, 0.f};
            r.anchorMax = {1.f, 1.f};
            r.sizeDelta = {-20.f, -20.f};
            panel.AddComponent<Image>().raycastTarget = false;
            parent = &panel;
        }
        auto& b = scene.CreateObject("button", parent);
        auto& br = b.AddComponent<UiRect>();
        br.anchorMin = br.anchorMax = {static_cast<float>(i % 5) / 5.f, 0.1f};
        br.sizeDelta = {120.f, 60.f};
        b.AddComponent<Image>();
        b.AddComponent<Button>();
        scene.CreateObject("label", &b).AddComponent<Text>().text = "OK";
    }
}

void BM_PointerOverUi(benchmark::State& state) {
    Screen::setSize(720, 1280);
    Engine engine;
    buildHud(engine.activeScene(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::RaycastAt({360.f, 900.f}));
    }
    state.SetLabel(std::to_string(state.range(0)) + " elements");
}
BENCHMARK(BM_PointerOverUi)->Arg(40)->Arg(200)->Arg(800);

void BM_InputAndUiFrame(benchmark::State& state) {
    Screen::setSize(720, 1280);
    Engine engine;
    auto& input = engine.addSubsystem(std::make_unique<InputSystem>());
    engine.addSubsystem(std::make_unique<UiSystem>());
    buildHud(engine.activeScene(), static_cast<int>(state.range(0)));
    engine.activeScene().CreateObject("JoyStick").AddComponent<Joystick>();
    int frame = 0;
    for (auto _ : state) {
        // A finger down every other frame: a tap test and a joystick grab each time.
        if (frame++ % 2 == 0) {
            input.injectTap(0.5f, 0.3f);
        }
        engine.step(1.f / 60.f);
    }
    state.SetLabel(std::to_string(state.range(0)) + " elements");
}
BENCHMARK(BM_InputAndUiFrame)->Arg(40)->Arg(200);

// A menu in front (a panel over the whole screen holding every button): the focus step walks
// the interface each frame, and an arrow key moves the focus every other frame.
void BM_PanelKeysFrame(benchmark::State& state) {
    Screen::setSize(720, 1280);
    Engine engine;
    auto& input = engine.addSubsystem(std::make_unique<InputSystem>());
    engine.addSubsystem(std::make_unique<UiSystem>());
    buildHud(engine.activeScene(), static_cast<int>(state.range(0)));
    engine.activeScene().Find("Canvas")->AddComponent<Panel>();
    int frame = 0;
    const KeyCode keys[] = {KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::Tab};
    for (auto _ : state) {
        if (frame++ % 2 == 0) {
            input.pressKey(keys[(frame / 2) % 3]);
        }
        engine.step(1.f / 60.f);
    }
    state.SetLabel(std::to_string(state.range(0)) + " elements");
}
BENCHMARK(BM_PanelKeysFrame)->Arg(40)->Arg(200);

} // namespace
