#pragma once

#include "LevelGeometry.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace navtest {

constexpr float kFrame = 1.f / 60.f;

inline float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// A 20 x 20 floor split by a wall from z = -6 to 6 at x = 0, three units tall: going from one
// side to the other means walking around either end.
inline LevelGeometry walledFloor() {
    LevelGeometry g;
    g.ground(-10.f, -10.f, 10.f, 10.f).box({-1.f, 0.f, -6.f}, {1.f, 3.f, 6.f});
    return g;
}

class NavigationFixture : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::NavigationWorld& nav =
        engine.addSubsystem(std::make_unique<platform::NavigationWorld>());

    platform::NavMeshAgent& spawn(const glm::vec3& at, const std::string& name = "agent") {
        platform::GameObject& o = engine.activeScene().CreateObject(name);
        o.setPosition(at);
        return o.AddComponent<platform::NavMeshAgent>();
    }

    bool bake(const LevelGeometry& g) { return nav.bake(g.vertices, g.indices); }

    static glm::vec3 at(const platform::NavMeshAgent& a) { return a.gameObject().position(); }

    // Steps until the agent has stood still for half a second, or `seconds` ran out.
    void settle(const platform::NavMeshAgent& a, float seconds) {
        glm::vec3 last = at(a);
        float still = 0.f;
        for (float t = 0.f; t < seconds && still < 0.5f; t += kFrame) {
            engine.step(kFrame);
            still = glm::distance(at(a), last) < 1e-4f ? still + kFrame : 0.f;
            last = at(a);
        }
    }
};

} // namespace navtest
