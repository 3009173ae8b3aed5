#pragma once

#include "actors/CrushScript.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Scene.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/TweenSystem.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace crowdtest {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBodyLayer = GameLayers::SnakeBody;
constexpr float kRayDist = 1.5f;
constexpr float kCloseDist = 0.6f;
// The member's side rays start this high above its feet.
constexpr float kRayHeight = 0.5f;
// Half the width of a body segment's box.
constexpr float kSegmentHalf = 0.1f;

// The four sides of a member, in world space.
inline glm::vec3 front(const CrushScript& m) {
    return m.gameObject().forward();
}
inline glm::vec3 back(const CrushScript& m) {
    return -m.gameObject().forward();
}
inline glm::vec3 right(const CrushScript& m) {
    return m.gameObject().right();
}
inline glm::vec3 left(const CrushScript& m) {
    return -m.gameObject().right();
}

// A flat level: ground on layer 11 with its navigation mesh, the snake head, a level manager
// (switched off, so that only what the members do to it shows) and one crowd member built by
// `member()`. Body segments are small kinematic boxes on the body layer placed by `segment()`.
class CrowdFixture : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::PhysicsWorld& physics =
        engine.addSubsystem(std::make_unique<platform::PhysicsWorld>());
    platform::NavigationWorld& nav = [this]() -> platform::NavigationWorld& {
        auto& world = engine.addSubsystem(std::make_unique<platform::NavigationWorld>());
        world.setGroundLayers(GameLayers::GroundMask);
        return world;
    }();
    platform::AnimationSystem& animation =
        engine.addSubsystem(std::make_unique<platform::AnimationSystem>());
    platform::TweenSystem& tweens = engine.addSubsystem(std::make_unique<platform::TweenSystem>());

    platform::AnimationClip idle{"Idle", 1.f, true};
    platform::AnimationClip attack{"Attack", 2.f, false};
    platform::AnimatorController controller{"Member"};
    platform::Material headMat{"HeadSkin"};

    platform::GameObject* head = nullptr;
    GameManager* gm = nullptr;
    int deaths = 0;   // copies of the death effect spawned
    int spawners = 0; // copies of the second death object spawned
    int spears = 0;
    std::vector<glm::vec3> spawnedAt;

    struct MemberSetup {
        bool giant = false;
        bool boss = false;
        bool throwSpear = false;
        bool withHeadPos = false;
        float counter = 2.f;
        glm::vec3 position{0.f};
        float yaw = 0.f;
    };

    void SetUp() override {
        controller.addBool("hit").addBool("Run").addTrigger("throw").addTrigger("attack");
        controller.addTrigger("startAttack");
        controller.addState("Idle", &idle);
        platform::Scene& scene = engine.activeScene();
        {
            platform::SceneBuild build(scene);
            platform::GameObject& ground = scene.CreateObject("Ground");
            ground.setLayer(GameLayers::Ground);
            ground.setPosition({0.f, -0.5f, 0.f});
            ground.AddComponent<platform::BoxCollider>().setSize({40.f, 1.f, 40.f});
            head = &scene.CreateObject("SnakeHead");
            head->setTag("Head");
            head->setPosition({15.f, 0.f, 15.f});
            platform::GameObject& manager = scene.CreateObject("GameManager");
            gm = &manager.AddComponent<GameManager>();
            gm->setEnabled(false);
        }
        GameManager::Instance = gm;
        ASSERT_TRUE(nav.rebake());
    }

    platform::ObjectTemplate counted(const char* name, int& tally) {
        return platform::ObjectTemplate(name, [this, name, &tally](platform::Scene& s) {
            ++tally;
            return &s.CreateObject(name);
        });
    }

    CrushScript& member(const MemberSetup& setup) {
        platform::Scene& scene = engine.activeScene();
        CrushScript* crush = nullptr;
        {
            platform::SceneBuild build(scene);
            platform::GameObject& o = scene.CreateObject("Member");
            o.setPosition(setup.position);
            o.setEulerAngles({0.f, setup.yaw, 0.f});
            platform::GameObject& origin = scene.CreateObject("RayOrigin", &o);
            origin.setLocalPosition({0.f, kRayHeight, 0.f});
            auto& agent = o.AddComponent<platform::NavMeshAgent>();
            agent.radius = 0.2f;
            o.AddComponent<platform::Animator>().controller = &controller;
            crush = &o.AddComponent<CrushScript>();
            crush->isGiant = setup.giant;
            crush->isBoss = setup.boss;
            crush->isThrowSpear = setup.throwSpear;
            crush->counter = setup.counter;
            crush->rayOrigin = &origin;
            crush->rayDist = kRayDist;
            crush->minDistToEnableBoolCheck = kCloseDist;
            crush->snakebodyLayer = 1 << kBodyLayer;
            crush->attackClip = &attack;
            crush->deathPrefab = counted("DeathEffect", deaths);
            crush->deathSpawnerObj = counted("DeathSpawner", spawners);
            crush->spearPrefab = counted("Spear", spears);
            if (setup.withHeadPos) {
                platform::GameObject& headPos = scene.CreateObject("HeadPos", &o);
                headPos.setLocalPosition({0.f, 1.6f, 0.f});
                platform::GameObject& skin = scene.CreateObject("Skin", &headPos);
                skin.AddComponent<platform::MeshRenderer>();
                crush->headPos = &headPos;
                crush->headMat = &headMat;
            }
        }
        return *crush;
    }

    // A body segment on the given world axis of the member, placed so that the side ray along
    // that axis meets it `distance` from the member's feet (not from the ray's origin, which
    // stands kRayHeight above them).
    platform::GameObject& segment(const CrushScript& m, const glm::vec3& axis, float distance) {
        platform::Scene& scene = engine.activeScene();
        platform::SceneBuild build(scene);
        platform::GameObject& s = scene.CreateObject("Segment");
        s.setLayer(kBodyLayer);
        place(s, m, axis, distance);
        s.AddComponent<platform::BoxCollider>().setSize(glm::vec3(2.f * kSegmentHalf));
        s.AddComponent<platform::Rigidbody>().setIsKinematic(true);
        return s;
    }

    static void place(platform::GameObject& s, const CrushScript& m, const glm::vec3& axis,
                      float distance) {
        const float along = std::sqrt(distance * distance - kRayHeight * kRayHeight);
        s.setPosition(m.gameObject().position() + glm::vec3(0.f, kRayHeight, 0.f) +
                      axis * (along + kSegmentHalf));
    }

    // Puts the head `d` away from the member along +x (from where the member stands now).
    void headAt(const CrushScript& m, float d) {
        head->setPosition(m.gameObject().position() + glm::vec3(d, 0.f, 0.f));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
        }
    }

    bool listed(const CrushScript& m) const {
        for (const auto& e : gm->enemies) {
            if (e.get() == &m.gameObject()) {
                return true;
            }
        }
        return false;
    }
};

} // namespace crowdtest
