/*
 * Measures two physics costs on their own: short raycasts against a moving chain of colliders, and
 * the fixed step of a world full of dynamic boxes. Each benchmark adds a PhysicsWorld to a fresh
 * engine before it creates the first collider, and stands its objects on the floor from
 * makeGround(). The ray benchmark steps the engine once, then times only the moving of the
 * segments and the casts. The box benchmark calls the world's fixedStep() directly, so the rest of
 * an engine frame stays out of its times.
 */
#include "platform/physics/Physics.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;

// Layer numbers are bit positions: a ray's mask is built as 1 << layer, so kBodyLayer gives 256.
constexpr int kGroundLayer = 11;
constexpr int kCrowdLayer = 12;
constexpr int kBodyLayer = 8;

// The box is one unit thick and centred at y = -0.5, which puts its top face at y = 0.
GameObject& makeGround(Scene& scene, float size) {
    GameObject& g = scene.CreateObject("Ground");
    g.setLayer(kGroundLayer);
    g.setPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().setSize({size, 1, size});
    return g;
}

// A crowd of 2,000 people, each with a kinematic capsule, scanning the snake's body with four
// side rays of one unit every frame, while the 40-segment snake winds through the middle.
void BM_SideRayScan(benchmark::State& state) {
    Engine engine;
    engine.addSubsystem(std::make_unique<PhysicsWorld>());
    Scene& scene = engine.activeScene();
    makeGround(scene, 200.f);
    std::vector<GameObject*> segments;
    for (int i = 0; i < 40; ++i) {
        GameObject& s = scene.CreateObject("Segment");
        s.setLayer(kBodyLayer);
        // Centres run from z = -10 to 9.5 in steps of 0.5, less than the 0.6 diameter, so
        // neighbours in a straight line overlap and leave no gap for a ray.
        s.setPosition({0.f, 0.5f, -10.f + 0.5f * static_cast<float>(i)});
        s.AddComponent<SphereCollider>().setRadius(0.3f);
        s.AddComponent<Rigidbody>().setIsKinematic(true);
        segments.push_back(&s);
    }
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 2000; ++i) {
        GameObject& p = scene.CreateObject("Member");
        p.setLayer(kCrowdLayer);
        // 45 x 45 grid, 1.5 apart, around the snake.
        p.setPosition({-33.f + 1.5f * static_cast<float>(i % 45), 0.9f,
                       -33.f + 1.5f * static_cast<float>(i / 45)});
        // Each member is turned 7 degrees further than the last, so the rays point in many
        // directions; turning about y alone keeps them level.
        p.setEulerAngles({0, 7.f * static_cast<float>(i), 0});
        auto& c = p.AddComponent<CapsuleCollider>();
        c.setRadius(0.3f);
        c.setHeight(1.8f);
        p.AddComponent<Rigidbody>().setIsKinematic(true);
        crowd.push_back(&p);
    }
    engine.step(Engine::kFixedDeltaTime);

    int frame = 0;
    long hits = 0;
    for (auto _ : state) {
        // The body follows its head, as the segments do every frame.
        const float t = 0.05f * static_cast<float>(frame++);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            // Only x changes: a sine wave 3 units to either side runs along the chain, each
            // segment 0.25 rad ahead of the one before it.
            float k = static_cast<float>(i) * 0.25f + t;
            segments[i]->setPosition(
                {3.f * std::sin(k), 0.5f, -10.f + 0.5f * static_cast<float>(i)});
        }
        for (GameObject* p : crowd) {
            // 0.9 - 0.4 = 0.5, the height of the segment centres, so level rays meet the spheres
            // at their widest.
            const glm::vec3 origin = p->position() + glm::vec3(0, -0.4f, 0);
            for (const glm::vec3& dir : {p->forward(), -p->forward(), p->right(), -p->right()}) {
                RaycastHit hit;
                hits += Physics::Raycast(origin, dir, 1.f, 1 << kBodyLayer, hit);
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    // 2,000 members times 4 directions; change it together with either number.
    state.counters["rays/frame"] = 8000;
    state.counters["hits/frame"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SideRayScan)->Unit(benchmark::kMillisecond);

// 500 dynamic boxes on a ground box: half on the ground, half stacked on those. Range 0 times
// the fall from a drop (bodies awake and meeting each other); range 1 the level at rest.
void BM_PhysicsStep500Bodies(benchmark::State& state) {
    const bool resting = state.range(0) == 1;
    Engine engine;
    PhysicsWorld& world = engine.addSubsystem(std::make_unique<PhysicsWorld>());
    Scene& scene = engine.activeScene();
    makeGround(scene, 100.f);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 500; ++i) {
        GameObject& b = scene.CreateObject("Crate");
        b.AddComponent<BoxCollider>();
        b.AddComponent<Rigidbody>();
        boxes.push_back(&b);
    }
    auto drop = [&] {
        for (int i = 0; i < 500; ++i) {
            // Boxes i and i + 250 share a cell, so the second half hangs right above the first.
            // Box 10 starts at (-5, 1.1, -10) and box 260 at (-5, 2.3, -10).
            int cell = i % 250;
            float layer = static_cast<float>(i / 250);
            boxes[static_cast<std::size_t>(i)]->setPositionAndRotation(
                {-25.f + 2.f * static_cast<float>(cell % 25), 0.6f + 1.2f * layer + 0.5f,
                 -10.f + 2.f * static_cast<float>(cell / 25)},
                glm::quat(1, 0, 0, 0));
            // Without this a box put back in the air would keep the speed of its last fall.
            boxes[static_cast<std::size_t>(i)]->GetComponent<Rigidbody>()->setVelocity({0, 0, 0});
        }
    };
    drop();
    if (resting) {
        // Untimed steps that let the boxes fall and settle before the resting case is measured.
        for (int i = 0; i < 200; ++i) {
            world.fixedStep(Engine::kFixedDeltaTime);
        }
    }
    int sinceDrop = 0;
    for (auto _ : state) {
        // The first drop gets 60 timed steps; the 61st iteration puts the boxes back with the
        // clock paused, so the falling case doesn't turn into the resting one.
        if (!resting && ++sinceDrop > 60) {
            state.PauseTiming();
            drop();
            sinceDrop = 0;
            state.ResumeTiming();
        }
        world.fixedStep(Engine::kFixedDeltaTime);
    }
    int sleeping = 0;
    for (GameObject* b : boxes) {
        sleeping += b->GetComponent<Rigidbody>()->IsSleeping();
    }
    // Shows whether the resting case really was at rest: the closer to 500, the more of the boxes
    // slept.
    state.counters["asleep"] = sleeping;
}
BENCHMARK(BM_PhysicsStep500Bodies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
