#pragma once

#include "CrowdFixture.hpp"

#include "platform/core/Log.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <functional>

namespace crowdtest {

// The crowd's flat level, plus what the level's other actors need: the snake head as a body the
// physics meets (layer of the head, tag "Head"), counted templates that record where they were
// spawned, and a log capture.
class ActorFixture : public CrowdFixture {
protected:
    platform::LogCapture log;

    void SetUp() override {
        CrowdFixture::SetUp();
        platform::SceneBuild build(engine.activeScene());
        head->setLayer(GameLayers::Head);
        head->setPosition({0.f, 0.3f, 0.f});
        head->AddComponent<platform::SphereCollider>().setRadius(0.3f);
        auto& rb = head->AddComponent<platform::Rigidbody>();
        rb.setIsKinematic(true);
        rb.setUseGravity(false);
    }

    // A template whose copies are plain objects; every spawn is counted and its place kept.
    platform::ObjectTemplate spawned(const char* name, std::vector<platform::GameObject*>& out,
                                     std::function<void(platform::GameObject&)> build = {}) {
        return platform::ObjectTemplate(name, [name, &out, build](platform::Scene& s) {
            platform::GameObject& o = s.CreateObject(name);
            if (build) {
                build(o);
            }
            out.push_back(&o);
            return &o;
        });
    }

    platform::GameObject& plain(const char* name, const glm::vec3& at,
                                platform::GameObject* parent = nullptr) {
        platform::SceneBuild build(engine.activeScene());
        platform::GameObject& o = engine.activeScene().CreateObject(name, parent);
        o.setPosition(at);
        return o;
    }

    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
};

} // namespace crowdtest
