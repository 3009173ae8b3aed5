#include "platform/physics/Physics.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereBoxAlgorithm.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;

constexpr int kGroundLayer = 11;
constexpr int kCrowdLayer = 12;
constexpr int kBodyLayer = 8;
constexpr int kLevelLayer = 0;
constexpr int kHeadLayer = 15;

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

// A level piece that hears what runs into it or through it.
struct Hazard : Component {
    long entries = 0;
    void OnTriggerEnter(GameObject& /*other*/) override { ++entries; }
    void OnCollisionEnter(const Collision& /*collision*/) override { ++entries; }
};

// The snake as the levels have it: a head driven by its velocity, frozen in height and turn,
// and 36 segments frozen on every axis that game code puts along the head's path every frame,
// round and round over static ground, through level pieces that listen for contacts (every
// other one a trigger). Range 0 adds that many people: kinematic capsules that walk in small
// circles beside the path. One iteration is one frame of 1/60 s, with the fixed steps it
// catches up on.
void BM_FrozenBodyChain(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    Engine engine;
    PhysicsWorld& world = engine.addSubsystem(std::make_unique<PhysicsWorld>());
    world.IgnoreLayerCollision(kHeadLayer, kBodyLayer);
    world.IgnoreLayerCollision(kBodyLayer, kBodyLayer);
    world.IgnoreLayerCollision(kHeadLayer, kCrowdLayer);
    world.IgnoreLayerCollision(kLevelLayer, kCrowdLayer);
    Scene& scene = engine.activeScene();
    makeGround(scene, 100.f);
    // The path: round a circle of 20 units at 5 units a second, weaving a little.
    auto path = [](float t) {
        const float a = 0.25f * t;
        const float r = 20.f + 0.5f * std::sin(2.f * t);
        return glm::vec3(r * std::cos(a), 0.3f, r * std::sin(a));
    };
    GameObject& head = scene.CreateObject("Head");
    head.setLayer(kHeadLayer);
    head.setPosition(path(0.f));
    head.AddComponent<SphereCollider>().setRadius(0.3f);
    auto& headBody = head.AddComponent<Rigidbody>();
    headBody.setMass(250.f);
    headBody.setDrag(5.f);
    headBody.setUseGravity(false);
    headBody.setConstraints(RigidbodyConstraints::FreezePositionY |
                            RigidbodyConstraints::FreezeRotation);
    constexpr int kSegments = 36;
    constexpr float kLag = 0.1f; // seconds of path between two segments
    std::vector<GameObject*> segments;
    for (int i = 0; i < kSegments; ++i) {
        GameObject& s = scene.CreateObject("Segment");
        s.setLayer(kBodyLayer);
        s.setPosition(path(-kLag * static_cast<float>(i + 1)));
        s.AddComponent<SphereCollider>().setRadius(0.27f);
        auto& rb = s.AddComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setConstraints(RigidbodyConstraints::FreezeAll);
        segments.push_back(&s);
    }
    // On the path, every 9 degrees round the circle.
    std::vector<Hazard*> hazards;
    for (int i = 0; i < 40; ++i) {
        const float a = 0.05f * glm::pi<float>() * static_cast<float>(i);
        GameObject& h = scene.CreateObject("Hazard");
        h.setLayer(kLevelLayer);
        h.setPosition({20.f * std::cos(a), 0.5f, 20.f * std::sin(a)});
        auto& box = h.AddComponent<BoxCollider>();
        box.setSize({0.6f, 1.f, 0.6f});
        box.setIsTrigger(i % 2 == 0);
        hazards.push_back(&h.AddComponent<Hazard>());
    }
    std::vector<GameObject*> walkers;
    for (int i = 0; i < people; ++i) {
        GameObject& p = scene.CreateObject("Member");
        p.setLayer(kCrowdLayer);
        auto& c = p.AddComponent<CapsuleCollider>();
        c.setRadius(0.3f);
        c.setHeight(1.8f);
        p.AddComponent<Rigidbody>().setIsKinematic(true);
        walkers.push_back(&p);
    }
    double time = 0.0;
    auto frame = [&] {
        const auto t = static_cast<float>(time);
        const glm::vec3 ahead = path(t + 1.f / 60.f) - head.position();
        headBody.setVelocity(glm::vec3(ahead.x, 0.f, ahead.z) * 60.f);
        for (int i = 0; i < kSegments; ++i) {
            const float at = t - kLag * static_cast<float>(i + 1);
            const glm::vec3 p = path(at);
            const glm::vec3 toward = path(at + kLag) - p;
            segments[static_cast<std::size_t>(i)]->setPositionAndRotation(
                p, glm::quatLookAt(-glm::normalize(toward), glm::vec3(0, 1, 0)));
        }
        for (int i = 0; i < people; ++i) {
            // Round small circles beside the path, inside and outside it.
            const float a = 0.7f * t + 0.37f * static_cast<float>(i);
            const float around = 0.1f * static_cast<float>(i / 2);
            const float r = i % 2 ? 24.f : 16.f;
            const glm::vec3 centre(r * std::cos(around), 0.9f, r * std::sin(around));
            walkers[static_cast<std::size_t>(i)]->setPositionAndRotation(
                centre + glm::vec3(std::cos(a), 0.f, std::sin(a)) * 2.f,
                glm::angleAxis(-a, glm::vec3(0, 1, 0)));
        }
        engine.step(1.f / 60.f);
        time += 1.0 / 60.0;
    };
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    long entries = 0;
    for (const Hazard* h : hazards) {
        entries += h->entries;
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries) / time);
    state.counters["steps/frame"] = benchmark::Counter(
        static_cast<double>(world.stepCount()) / (static_cast<double>(state.iterations()) + 60.0));
}
BENCHMARK(BM_FrozenBodyChain)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// One contact query of a snake segment against a level box, for 256 poses at once: the sphere
// (radius 0.3) touching, resting in or sunk into a turned box, each pose its own pair with its
// own manifold, as the world keeps them. Range 0 times Bullet's convex-convex algorithm, range
// 1 the engine's sphere-box algorithm, on the same poses.
void BM_SphereBoxContact(benchmark::State& state) {
    constexpr int kPoses = 256;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    auto* bullet = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
        config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    physics_detail::SphereBoxAlgorithm::CreateFunc ours(*bullet);
    btCollisionAlgorithmCreateFunc& make =
        state.range(0) == 0 ? static_cast<btCollisionAlgorithmCreateFunc&>(*bullet) : ours;

    btSphereShape sphere(0.3f);
    btBoxShape box(btVector3(2.f, 0.5f, 1.5f));
    Random rng(7);
    struct Pose {
        btCollisionObject sphere, box;
        btCollisionAlgorithm* algorithm = nullptr;
    };
    std::vector<std::unique_ptr<Pose>> poses;
    for (int i = 0; i < kPoses; ++i) {
        auto pose = std::make_unique<Pose>();
        pose->sphere.setCollisionShape(&sphere);
        pose->box.setCollisionShape(&box);
        pose->box.setWorldTransform(
            btTransform(btQuaternion(btVector3(0, 1, 0), rng.rangeFloat(-3.f, 3.f)) *
                            btQuaternion(btVector3(1, 0, 0), rng.rangeFloat(-0.3f, 0.3f)),
                        btVector3(rng.rangeFloat(-10, 10), 0, rng.rangeFloat(-10, 10))));
        // Over the top face, from just clear of it to a third of the radius in.
        const btVector3 local(rng.rangeFloat(-2.2f, 2.2f), 0.5f + rng.rangeFloat(0.2f, 0.32f),
                              rng.rangeFloat(-1.7f, 1.7f));
        pose->sphere.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), pose->box.getWorldTransform()(local)));
        const btCollisionObjectWrapper w0(nullptr, &sphere, &pose->sphere,
                                          pose->sphere.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper w1(nullptr, &box, &pose->box, pose->box.getWorldTransform(),
                                          -1, -1);
        btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
        ci.m_manifold = nullptr;
        pose->algorithm = make.CreateCollisionAlgorithm(ci, &w0, &w1);
        poses.push_back(std::move(pose));
    }

    btDispatcherInfo info;
    long points = 0;
    for (auto _ : state) {
        for (auto& pose : poses) {
            const btCollisionObjectWrapper w0(nullptr, &sphere, &pose->sphere,
                                              pose->sphere.getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper w1(nullptr, &box, &pose->box,
                                              pose->box.getWorldTransform(), -1, -1);
            btManifoldResult result(&w0, &w1);
            pose->algorithm->processCollision(&w0, &w1, info, &result);
            points += result.getPersistentManifold()->getNumContacts();
        }
    }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * kPoses);
    for (auto& pose : poses) {
        pose->algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pose->algorithm);
    }
}
BENCHMARK(BM_SphereBoxContact)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
