#pragma once

#include "platform/content/ContentRoot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/services/SimulatedAdNetwork.hpp"
#include "platform/services/Vibration.hpp"
#include "platform/storage/SaveStore.hpp"
#include "services/AdMobManager.hpp"
#include "services/FaceBookScript.hpp"
#include "services/FlurryStart.hpp"
#include "services/PluginEssentials.hpp"
#include "services/TenjinManager.hpp"
#include "tests/support/ServiceSetup.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace servicestest {

constexpr float kFrame = 1.f / 64.f; // exact in binary: waits land on whole frames

using Lines = std::vector<std::string>;

// An engine with input and the simulated outside services (the stepped clock of headless runs),
// the shipped service settings, a fresh install's saved progress, the engine log captured, and
// scenes by build index filled by functions of the test.
class ServicesFixture : public ::testing::Test {
protected:
    using GameObject = platform::GameObject;
    using Scene = platform::Scene;
    using SceneFill = std::function<void(Scene&)>;

    explicit ServicesFixture(platform::AdMode mode = platform::AdMode::Fill) {
        platform::SaveStore::Close();
        installShippedSettings();
        input = &engine.addSubsystem(std::make_unique<platform::InputSystem>());
        services = installSimulations(engine, mode);
    }
    ~ServicesFixture() override {
        platform::SaveStore::Close();
        platform::ServiceSettings::reset();
    }

    Scene& scene() { return engine.activeScene(); }
    void frame() { engine.step(kFrame); }
    void run(float seconds) { engine.run(seconds, kFrame); }
    double now() const { return engine.unscaledTime(); }
    // Frames until `done` holds, at most `seconds` of them.
    bool runUntil(const std::function<bool()>& done, float seconds = 30.f) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) {
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }

    void useScenes(std::vector<SceneFill> fills) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < fills.size(); ++i) {
            names.push_back("Scene" + std::to_string(i));
        }
        engine.setBuildList(std::move(names), [fills](int index, Scene& s, std::string&) {
            fills.at(static_cast<std::size_t>(index))(s);
            return true;
        });
    }
    // Loads a scene and runs its first frame.
    void start(int index) {
        ASSERT_TRUE(engine.loadNow(index));
        frame();
    }

    // The object that carries the services in a scene: the hub, the ad manager and the three
    // reporters, wired as a scene wires them.
    static GameObject& addServices(Scene& s, bool reporters = true) {
        GameObject& o = s.CreateObject("Services");
        auto& hub = o.AddComponent<PluginEssentials>();
        auto& ads = o.AddComponent<AdMobManager>();
        hub.admobManager = ads;
        if (reporters) {
            hub.flurry = o.AddComponent<FlurryStart>();
            o.AddComponent<FaceBookScript>();
            o.AddComponent<TenjinManager>();
        }
        return o;
    }

    PluginEssentials& hub() { return *PluginEssentials::instance.get(); }
    AdMobManager& ads() { return *hub().admobManager.get(); }
    platform::SimulatedAdNetwork& network() { return *services.ads; }
    ServiceHooks& hooks() { return PluginEssentials::hooks(); }

    // An owner that lives as long as the test (of the network's handed-over handlers).
    std::weak_ptr<char> owner() const { return token_; }
    // Keeps a handler on for as long as the test runs.
    void hold(platform::Subscription subscription) { held_.push_back(std::move(subscription)); }
    // Subscribes a handler that notes `name` in the journal.
    void note(RankedEvent<>& event, int rank, const std::string& name) {
        hold(event.subscribe(rank, [this, name] { journal.push_back(name); }));
    }
    void note(platform::Event<>& event, const std::string& name) {
        hold(event.subscribe([this, name] { journal.push_back(name); }));
    }

    // The analytics record, each line parsed.
    std::vector<nlohmann::json> analytics() const {
        std::vector<nlohmann::json> out;
        for (const auto& line : services.analytics->lines()) {
            out.push_back(nlohmann::json::parse(line));
        }
        return out;
    }
    // The analytics lines of one service, as "call" or "call name".
    Lines calls(const std::string& service) const {
        Lines out;
        for (const auto& j : analytics()) {
            if (j["service"] == service) {
                std::string c = j["call"];
                if (j.contains("name")) {
                    c += " " + j["name"].get<std::string>();
                }
                out.push_back(c);
            }
        }
        return out;
    }

    // Log lines that begin with one of the prefixes, in order.
    Lines logged(std::initializer_list<const char*> prefixes) const {
        Lines out;
        for (const auto& line : log.lines()) {
            for (const char* p : prefixes) {
                if (line.rfind(p, 0) == 0) {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }

    platform::LogCapture log;
    platform::Engine engine;
    platform::InputSystem* input = nullptr;
    platform::ServiceSimulations services;
    Lines journal;

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
    // Ended before the journal and the engine go.
    std::vector<platform::Subscription> held_;
};

} // namespace servicestest
