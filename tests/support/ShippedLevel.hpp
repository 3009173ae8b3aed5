#pragma once

// A shipped level scene, built as `coil sim` builds it (the game's subsystems, its layer
// matrix, the content's build list), stepped frame by frame with scripted input. Tests add
// copies of the shipped templates where they need them.

#include "app/GameSetup.hpp"
#include "level/GameManager.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/storage/SaveStore.hpp"
#include "snake/SnakeMovement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace shipped {

class ShippedLevel : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    ShippedLevel() {
        platform::SaveStore::Close();
        platform::Application::setPlatform(platform::RuntimePlatform::LinuxPlayer);
        platform::Application::setEditor(false);
        app::GameSetup::addSubsystems(engine, nullptr, false);
        input = engine.subsystem<platform::InputSystem>();
    }
    ~ShippedLevel() override { platform::SaveStore::Close(); }

    // Loads the level of a build index; its first frame runs with the next step.
    void load(int buildIndex) {
        std::string error;
        ASSERT_TRUE(app::GameSetup::loadContent(engine, error)) << error;
        const platform::Status loaded = engine.loadNow(buildIndex);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        head = gm->snakeHead.get();
        ASSERT_NE(head, nullptr);
        movement = head->GetComponent<SnakeMovement>();
        ASSERT_NE(movement, nullptr);
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.step(kDt);
        }
    }
    void seconds(float s) { frame(static_cast<int>(s / kDt + 0.5f)); }

    // The first touch, once the level takes touches (a second after its first frame).
    void beginPlay() {
        seconds(1.2f);
        input->injectTap(0.5f, 0.62f);
        frame(2);
        ASSERT_TRUE(movement->isAbilitiesDisabled);
    }

    // Steers with the joystick for a while, then lets it go.
    void steer(float h, float v, float s) {
        input->injectJoystick(h, v);
        seconds(s);
        input->injectJoystick(0.f, 0.f);
        frame(2);
    }

    // The build index of a shipped scene, by its name; -1 when the build list has no such scene.
    // Levels are added to the build list over time, so tests never name one by a fixed index.
    int indexOf(const std::string& scene) {
        const platform::Result<platform::BuildList> loaded = content.loadBuildList();
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        const platform::BuildList list = loaded ? loaded.value() : platform::BuildList{};
        const auto it = std::find(list.names.begin(), list.names.end(), scene);
        return it == list.names.end() ? -1 : static_cast<int>(it - list.names.begin());
    }

    // A copy of a shipped template, placed in the level.
    platform::GameObject* spawn(const std::string& name, const glm::vec3& at) {
        const platform::Result<platform::ObjectTemplate> t = content.findTemplate(name);
        EXPECT_TRUE(t.ok()) << t.message();
        return t ? engine.Instantiate(t.value(), at) : nullptr;
    }

    platform::Engine engine{7};
    platform::InputSystem* input = nullptr;
    platform::ContentLoader content;
    GameManager* gm = nullptr;
    platform::GameObject* head = nullptr;
    SnakeMovement* movement = nullptr;
};

} // namespace shipped
