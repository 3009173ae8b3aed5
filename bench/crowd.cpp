/*
 * Measures one game frame with a crowd, once with the snake head out of reach and once with every
 * member within fleeing distance of it. CrowdLevel sets up the engine, its subsystems and the
 * scene, bakes the navigation mesh once the ground exists, and puts the body chain in place. The
 * shared run function then plays 30 untimed frames before the timed loop. A frame moves the chain
 * first and steps the engine second, so the step works with the new segment positions.
 */
#include "actors/CrushScript.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/TweenSystem.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr float kFrame = 1.f / 60.f;
constexpr int kBodyLayer = GameLayers::SnakeBody;
constexpr int kSegments = 40;
// With an agent radius of 0.3, neighbours start with 0.6 free between them.
constexpr float kSpacing = 1.2f;

// A flat level with a crowd on a square grid around the middle, the snake head among them and
// a chain of body segments lying across the crowd and swaying sideways, as a coiling snake's
// body does. No rendering: the frame is the members' logic, physics, navigation, animation.
struct CrowdLevel {
    // Members are initialised in the order of declaration, so the engine has to stay above the
    // subsystem references that are taken from it.
    Engine engine;
    PhysicsWorld& physics = engine.addSubsystem(std::make_unique<PhysicsWorld>());
    // The reference must be bound in its initialiser; the lambda also sets the ground layers
    // there, well before the constructor bakes the mesh.
    NavigationWorld& nav = [this]() -> NavigationWorld& {
        auto& world = engine.addSubsystem(std::make_unique<NavigationWorld>());
        world.setGroundLayers(GameLayers::GroundMask);
        return world;
    }();
    AnimationSystem& animation = engine.addSubsystem(std::make_unique<AnimationSystem>());
    TweenSystem& tweens = engine.addSubsystem(std::make_unique<TweenSystem>());
    AnimationClip idle{"Idle", 1.f, true};
    AnimationClip run{"Run", 0.6f, true};
    AnimatorController controller{"Member"};
    GameObject* head = nullptr;
    std::vector<GameObject*> chain;
    // References that can be tested, not plain pointers, because a member may be destroyed during
    // the run; alive() counts those still there.
    std::vector<Ref<GameObject>> members;
    float time = 0.f;

    CrowdLevel(int count, bool fleeing) {
        // Run alone drives a transition here; the other parameters exist on the controller but
        // lead to no state.
        controller.addBool("hit").addBool("Run").addTrigger("throw").addTrigger("attack");
        controller.addTrigger("startAttack");
        controller.addState("Idle", &idle);
        controller.addState("Run", &run);
        controller.addTransition("Idle", "Run").ifTrue("Run");
        controller.addTransition("Run", "Idle").ifFalse("Run");
        // Rounded up so that the grid holds everyone: 250 members give a side of 16, with the last
        // row partly filled, and a half width of 0.5 * 1.2 * 15 = 9.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float half = 0.5f * kSpacing * static_cast<float>(side - 1);
        Scene& scene = engine.activeScene();
        {
            SceneBuild build(scene);
            GameObject& ground = scene.CreateObject("Ground");
            ground.setLayer(GameLayers::Ground);
            // The box is 1 high, so its top lies at height 0, where the members stand.
            ground.setPosition({0.f, -0.5f, 0.f});
            // Leaves 15 units of ground beyond the crowd on each side. For 100 members half is 5.4
            // and the ground reaches 20.4, so the standing case's head at 17.4 is still over it.
            const float extent = 2.f * half + 30.f;
            ground.AddComponent<BoxCollider>().setSize({extent, 1.f, extent});
            GameObject& manager = scene.CreateObject("GameManager");
            manager.AddComponent<GameManager>().setEnabled(false);
            head = &scene.CreateObject("SnakeHead");
            head->setTag("Head");
            // Standing: the head far outside every run zone. Fleeing: in the middle, and every
            // member's run zone reaching it.
            head->setPosition(fleeing ? glm::vec3(0.f) : glm::vec3(half + 12.f, 0.f, 0.f));
            for (int i = 0; i < kSegments; ++i) {
                GameObject& s = scene.CreateObject("Segment" + std::to_string(i));
                s.setLayer(kBodyLayer);
                s.AddComponent<BoxCollider>().setSize(glm::vec3(0.3f));
                // Kinematic, because placeChain sets the positions and forces must not move the
                // segments.
                s.AddComponent<Rigidbody>().setIsKinematic(true);
                chain.push_back(&s);
            }
            for (int i = 0; i < count; ++i) {
                GameObject& o = scene.CreateObject("Member" + std::to_string(i));
                // Column from the remainder, row from the quotient, centred on the origin: with
                // 100 members, number 23 is in column 3 and row 2, at x = -1.8 and z = -3.
                o.setPosition({static_cast<float>(i % side) * kSpacing - half, 0.f,
                               static_cast<float>(i / side) * kSpacing - half});
                GameObject& origin = scene.CreateObject("RayOrigin", &o);
                // The same height as the segments' centres, 0.5.
                origin.setLocalPosition({0.f, 0.5f, 0.f});
                auto& agent = o.AddComponent<NavMeshAgent>();
                agent.radius = 0.3f;
                o.AddComponent<Animator>().controller = &controller;
                auto& crush = o.AddComponent<CrushScript>();
                crush.rayOrigin = &origin;
                crush.rayDist = 1.f;
                crush.minDistToEnableBoolCheck = 0.5f;
                // A mask with one bit set, not the layer's number.
                crush.snakebodyLayer = 1 << kBodyLayer;
                if (fleeing) {
                    // For 100 members this is 121.6, while a corner of the ground is less than 29
                    // from the head in the middle, so nobody gets out of range by running.
                    crush.enemyDistToRun = 4.f * half + 100.f;
                }
                members.emplace_back(&o);
            }
        }
        // Comes after the build scope, since the bake needs the finished ground.
        nav.rebake();
        placeChain();
    }

    // The chain lies across the crowd along x and sways in z.
    void placeChain() {
        const float sway = 3.f * std::sin(time * 0.7f);
        for (int i = 0; i < kSegments; ++i) {
            // Runs from -7 for segment 0 to 6.65 for segment 39 whatever the member count, so in a
            // large crowd the chain crosses just the middle.
            const float x = (static_cast<float>(i) - 0.5f * kSegments) * 0.35f;
            chain[static_cast<std::size_t>(i)]->setPosition(
                {x, 0.5f, sway + 0.5f * std::sin(x * 0.8f + time)});
        }
    }

    void frame() {
        time += kFrame;
        placeChain();
        engine.step(kFrame);
    }

    int alive() const {
        int n = 0;
        for (const auto& m : members) {
            n += m ? 1 : 0;
        }
        return n;
    }
};

// Shared by both benchmarks, so they differ in nothing but the head's place and the members'
// running distance.
void run(benchmark::State& state, bool fleeing) {
    const int count = static_cast<int>(state.range(0));
    CrowdLevel level(count, fleeing);
    // Past the first frames (first-frame hooks, agents taking their places, paths planned).
    for (int i = 0; i < 30; ++i) {
        level.frame();
    }
    for (auto _ : state) {
        level.frame();
    }
    // Read after the loop; a value below the starting count means that members were destroyed on
    // the way, and the frames became cheaper.
    state.counters["members"] = level.alive();
    // Members left out of the crowd's steps in the last frame: standing still, nobody near.
    state.counters["resting"] = level.nav.restingAgentCount();
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CrowdStanding(benchmark::State& state) {
    run(state, false);
}
void BM_CrowdFleeing(benchmark::State& state) {
    run(state, true);
}

// Each size is run five times and only the summary figures are printed, which evens out noise
// between runs.
BENCHMARK(BM_CrowdStanding)
    ->Arg(100)
    ->Arg(250)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdFleeing)
    ->Arg(100)
    ->Arg(250)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
