// Navigation costs at level scale: baking a 100 x 200 level, and a crowd of agents that gets
// a fresh destination every frame (the way fleeing people retarget from the snake's head).
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavMeshBaker.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

#include "../tests/navigation/LevelGeometry.hpp"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The layer this benchmark's ground colliders stand on.
constexpr int kGroundLayer = 11;

using Soup = navtest::LevelGeometry;

// A 100 x 200 floor with a dozen blocks, a raised platform with a ramp up to it, and a bridge.
Soup level() {
    Soup s;
    s.box({-50.f, -1.f, -100.f}, {50.f, 0.f, 100.f});
    platform::Random r(3);
    for (int i = 0; i < 12; ++i) {
        const float x = r.rangeFloat(-40.f, 40.f), z = r.rangeFloat(-90.f, 90.f);
        const float w = r.rangeFloat(1.f, 6.f), d = r.rangeFloat(1.f, 6.f);
        s.box({x, 0.f, z}, {x + w, r.rangeFloat(0.5f, 3.f), z + d});
    }
    s.box({20.f, 0.f, 40.f}, {40.f, 1.f, 60.f});
    const int base = static_cast<int>(s.vertices.size());
    s.vertices.insert(s.vertices.end(),
                      {{10.f, 0.f, 45.f}, {20.f, 1.f, 45.f}, {20.f, 1.f, 55.f}, {10.f, 0.f, 55.f}});
    s.indices.insert(s.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    s.box({-30.f, 2.f, -20.f}, {-28.f, 2.3f, 20.f});
    return s;
}

void BM_BakeLevel(benchmark::State& state) {
    const Soup s = level();
    platform::NavMeshBaker::Settings settings;
    settings.threads = static_cast<int>(state.range(0));
    platform::NavMeshBaker::Result result;
    for (auto _ : state) {
        result = platform::NavMeshBaker::bake(s.vertices, s.indices, settings);
        benchmark::DoNotOptimize(result.tiles.data());
    }
    state.counters["polygons"] = result.polygons;
    state.counters["kB"] = static_cast<double>(result.bytes()) / 1024.0;
    state.counters["tiles"] = static_cast<double>(result.tiles.size());
}
// threads:0 is the default, as many as the machine has (up to 8).
BENCHMARK(BM_BakeLevel)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same kind of level as ground colliders of a scene, gathered and baked as at a scene load.
void BM_BakeSceneColliders(benchmark::State& state) {
    platform::Engine engine;
    engine.addSubsystem(std::make_unique<platform::PhysicsWorld>());
    platform::NavigationWorld::Settings settings;
    settings.threads = static_cast<int>(state.range(0));
    auto& nav = engine.addSubsystem(std::make_unique<platform::NavigationWorld>(settings));
    nav.setGroundLayers(1 << kGroundLayer);
    auto ground = [&](const glm::vec3& center, const glm::vec3& size) {
        auto& o = engine.activeScene().CreateObject("ground");
        o.setLayer(kGroundLayer);
        o.setPosition(center);
        o.AddComponent<platform::BoxCollider>().setSize(size);
    };
    ground({0.f, -0.5f, 0.f}, {100.f, 1.f, 200.f});
    platform::Random r(3);
    for (int i = 0; i < 12; ++i) {
        const float h = r.rangeFloat(0.5f, 3.f);
        ground({r.rangeFloat(-40.f, 40.f), h * 0.5f, r.rangeFloat(-90.f, 90.f)},
               {r.rangeFloat(1.f, 6.f), h, r.rangeFloat(1.f, 6.f)});
    }
    ground({30.f, 0.5f, 50.f}, {20.f, 1.f, 20.f});
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.rebake());
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BakeSceneColliders)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Crowd {
    platform::Engine engine{5};
    platform::NavigationWorld& nav =
        engine.addSubsystem(std::make_unique<platform::NavigationWorld>());
    std::vector<platform::NavMeshAgent*> agents;

    Crowd(int count, int quality) {
        const Soup s = level();
        nav.bake(s.vertices, s.indices);
        platform::Random r(11);
        for (int i = 0; i < count; ++i) {
            auto& o = engine.activeScene().CreateObject("member");
            o.setPosition({r.rangeFloat(-30.f, 30.f), 0.f, r.rangeFloat(-30.f, 30.f)});
            auto& a = o.AddComponent<platform::NavMeshAgent>();
            a.radius = 0.4f;
            a.height = 1.8f;
            a.speed = 1.5f;
            a.avoidanceQuality = quality;
            agents.push_back(&a);
        }
    }
};

// Everyone flees from a head that circles through the crowd, retargeting every frame.
void BM_CrowdFleeing(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        const glm::vec3 head{20.f * std::cos(t * 0.5f), 0.f, 20.f * std::sin(t * 0.5f)};
        for (auto* a : crowd.agents) {
            const glm::vec3 p = a->gameObject().position();
            a->SetDestination(glm::distance(p, head) < 15.f ? p + (p - head) : p);
        }
        crowd.engine.step(1.f / 60.f);
    }
    state.counters["onMesh"] = static_cast<double>(std::count_if(
        crowd.agents.begin(), crowd.agents.end(), [](auto* a) { return a->isOnNavMesh(); }));
}
BENCHMARK(BM_CrowdFleeing)
    ->ArgsProduct({{500}, {0, 1, 2, 4}})
    ->ArgNames({"agents", "avoidance"})
    ->Unit(benchmark::kMillisecond);

// The worst case: every agent gets a new far destination every frame, so every frame is a
// fresh path search for each of them.
void BM_CrowdRandomTargets(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    platform::Random r(13);
    for (auto _ : state) {
        for (auto* a : crowd.agents) {
            a->SetDestination({r.rangeFloat(-45.f, 45.f), 0.f, r.rangeFloat(-95.f, 95.f)});
        }
        crowd.engine.step(1.f / 60.f);
    }
}
BENCHMARK(BM_CrowdRandomTargets)
    ->ArgsProduct({{500}, {0, 1}})
    ->ArgNames({"agents", "avoidance"})
    ->Unit(benchmark::kMillisecond);

} // namespace
