#pragma once

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/storage/SaveStore.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screenstest {

constexpr float kFrame = 1.f / 64.f; // exact in binary, so waits land on whole frames

// An engine with input and headless sound, a fresh install's saved progress, and scenes by
// build index filled by functions of the test.
class ScreensFixture : public ::testing::Test {
protected:
    using GameObject = platform::GameObject;
    using Scene = platform::Scene;
    using SceneFill = std::function<void(Scene&)>;

    ScreensFixture() {
        platform::SaveStore::Close();
        input = &engine.addSubsystem(std::make_unique<platform::InputSystem>());
        audio = &engine.addSubsystem(platform::AudioSystem::createHeadless());
    }
    ~ScreensFixture() override { platform::SaveStore::Close(); }

    Scene& scene() { return engine.activeScene(); }
    int buildIndex() { return scene().buildIndex(); }
    void run(float seconds) { engine.run(seconds, kFrame); }
    void frame() { engine.step(kFrame); }

    // Build index i is filled by fills[i]; loads go through the engine's build list.
    void useScenes(std::vector<SceneFill> fills) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < fills.size(); ++i) {
            names.push_back("Scene" + std::to_string(i));
        }
        engine.setBuildList(std::move(names), [fills](int index, Scene& s, std::string&) {
            fills.at(static_cast<std::size_t>(index))(s);
            return true;
        });
    }
    // Loads a scene and runs its first frame.
    void start(int index) {
        ASSERT_TRUE(engine.loadNow(index));
        frame();
    }

    template <class T>
    static T& add(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        return s.CreateObject(name, parent).AddComponent<T>();
    }

    platform::Engine engine;
    platform::InputSystem* input = nullptr;
    platform::AudioSystem* audio = nullptr;
};

} // namespace screenstest
