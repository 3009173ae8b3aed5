#pragma once

#include "app/GameSetup.hpp"
#include "level/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/input/Joystick.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Screen.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/ui/UiSystem.hpp"
#include "snake/FollowObject.hpp"
#include "snake/ShrinkCheck.hpp"
#include "snake/SnakeMovement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace snake_test {

using namespace platform;

// A flat level with a snake: a head that steers, a chain of segments lying behind it along -z,
// a joystick, and a level manager whose own lifecycle is switched off, so each test decides
// when the head is switched on and what the level flags are. The manager's operations still
// work as plain calls.
class SnakeFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;
    static constexpr int kSegments = 12;
    static constexpr float kJoint = 0.5f;
    static constexpr int kHeadLayer = 15;
    static constexpr int kMouthLayer = 13;

    SnakeFixture() {
        SaveStore::Close();
        Screen::setSize(720, 1280);
        Application::setPlatform(RuntimePlatform::Android);
    }
    ~SnakeFixture() override {
        Application::setPlatform(RuntimePlatform::LinuxPlayer);
        Screen::reset();
        SaveStore::Close();
    }

    // Builds the level; `extra` adds objects of the test inside the same build.
    template <class Fn> void build(Fn&& extra) {
        Scene& s = engine.activeScene();
        SceneBuild scope(s);
        // The game's own layers: the head and the body pass through each other.
        app::GameSetup::setLayerMatrix(physics);
        ground = &s.CreateObject("Ground");
        ground->setLayer(11);
        ground->setPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<BoxCollider>().setSize({200.f, 1.f, 200.f});

        GameObject& stickObj = s.CreateObject("JoyStick");
        stickObj.setTag("JoyStick");
        stickObj.AddComponent<Joystick>();

        snakeRoot = &s.CreateObject("Snake");
        head = &s.CreateObject("Head", snakeRoot);
        head->setTag("Head");
        head->setLayer(kHeadLayer);
        head->setPosition({0.f, 0.5f, 0.f});
        headBody = &head->AddComponent<Rigidbody>();
        headBody->setUseGravity(false);
        head->AddComponent<SphereCollider>().setRadius(0.25f);
        model = &s.CreateObject("Model", head);
        movement = &head->AddComponent<SnakeMovement>();
        movement->rotationObj = model;

        GameObject* ahead = head;
        for (int i = 0; i < kSegments; ++i) {
            GameObject& seg = s.CreateObject("Segment" + std::to_string(i), snakeRoot);
            seg.setPosition({0.f, 0.5f, -kJoint * static_cast<float>(i + 1)});
            seg.setLayer(8);
            auto& rb = seg.AddComponent<Rigidbody>();
            rb.setUseGravity(false);
            seg.AddComponent<SphereCollider>().setRadius(0.2f);
            auto& follow = seg.AddComponent<FollowObject>();
            follow.target = ahead;
            follow.setEnabled(false);
            s.CreateObject("Mark", &seg).AddComponent<ShrinkCheck>();
            segments.push_back(&seg);
            movement->snakeBodyParts.emplace_back(&seg);
            ahead = &seg;
        }

        GameObject& managerObj = s.CreateObject("GameManager");
        gm = &managerObj.AddComponent<GameManager>();
        gm->setEnabled(false);
        gm->snakeHead = head;
        gm->snake = snakeRoot;
        gm->snakeHeadFollowSpeed = 4.f;
        gm->snakeBodyFollowSpeed = 4.f;
        gm->minDistBtwSnakeBodyJoints = kJoint;
        gm->countIncrementFactor = 2;
        extra(s);
    }
    void build() {
        build([](Scene&) {});
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.step(kDt);
        }
    }
    void seconds(float s) { frame(static_cast<int>(s / kDt + 0.5f)); }
    void tap(float x01 = 0.5f, float y01 = 0.3f) {
        input.injectTap(x01, y01);
        frame(2);
    }
    // The first touch of play, on the open ground.
    void beginPlay() {
        tap();
        ASSERT_TRUE(movement->isAbilitiesDisabled);
    }

    Engine engine;
    PhysicsWorld& physics = engine.addSubsystem(std::make_unique<PhysicsWorld>());
    InputSystem& input = engine.addSubsystem(std::make_unique<InputSystem>());
    UiSystem& uiSystem = engine.addSubsystem(std::make_unique<UiSystem>());

    GameObject* ground = nullptr;
    GameObject* snakeRoot = nullptr;
    GameObject* head = nullptr;
    GameObject* model = nullptr;
    Rigidbody* headBody = nullptr;
    SnakeMovement* movement = nullptr;
    GameManager* gm = nullptr;
    std::vector<GameObject*> segments;
};

} // namespace snake_test
