#pragma once

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"

#include <gtest/gtest.h>

#include <memory>

// A headless engine with a render system and a portrait screen of the default size.
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        platform::Screen::reset();
        render = &engine.addSubsystem(std::make_unique<platform::RenderSystem>());
    }
    ~RenderFixture() override { platform::Screen::reset(); }

    platform::Scene& scene() { return engine.activeScene(); }

    // A main camera at `position` looking along +z (turned by `euler` degrees).
    platform::Camera& mainCamera(glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
        platform::GameObject& o = scene().CreateObject("Main Camera");
        o.setTag(platform::Camera::kMainCameraTag);
        o.setPosition(position);
        o.setEulerAngles(euler);
        return o.AddComponent<platform::Camera>();
    }

    void run(float seconds) { engine.run(seconds, 1.f / 60.f); }

    platform::Engine engine{7};
    platform::RenderSystem* render = nullptr;
};
