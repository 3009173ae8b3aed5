#pragma once

// The shipped game with its outside services: a shipped scene built as `coil sim` builds it,
// with the simulated services of a headless run (stepped ad network of the chosen mode,
// reachability, analytics kept in memory) and the shipped service settings, on a fresh
// install's saved progress.

#include "platform/content/ContentRoot.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/services/SimulatedAdNetwork.hpp"
#include "platform/services/SimulatedReachability.hpp"
#include "platform/services/Vibration.hpp"
#include "platform/ui/Button.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"
#include "services/AdMobManager.hpp"
#include "services/PluginEssentials.hpp"
#include "tests/support/ServiceSetup.hpp"
#include "tests/support/ShippedLevel.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace servicestest {

struct GameOptions {
    platform::AdMode ads = platform::AdMode::Fill;
    bool online = true;
};

class GameFixture : public shipped::ShippedLevel {
protected:
    explicit GameFixture(GameOptions options = {}) {
        platform::Time::setTimeScale(1.f);
        installShippedSettings();
        services = installSimulations(engine, options.ads, options.online);
    }
    ~GameFixture() override { platform::ServiceSettings::reset(); }

    // Loads a shipped level and runs its first frame.
    void start(int buildIndex) {
        load(buildIndex);
        frame();
        ui = Ui::instance.get();
        ASSERT_NE(ui, nullptr);
    }
    // Frames until `done` holds, at most `limit` seconds of them.
    bool runUntil(const std::function<bool()>& done, float limit = 30.f) {
        for (int i = 0, n = static_cast<int>(limit / kDt); i < n; ++i) {
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }

    PluginEssentials& hub() { return *PluginEssentials::instance.get(); }
    platform::SimulatedAdNetwork& network() { return *services.ads; }
    platform::SimulatedAdNetwork::Counts counts() { return network().counts(); }
    bool fullScreenAd() {
        return network().state().fullScreen != platform::AdScreenState::Kind::None;
    }

    // Presses a button of the screen the way the headless runner does: only when it can be.
    static bool press(const platform::Ref<platform::Button>& ref) {
        platform::Button* b = ref.get();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) {
            return false;
        }
        b->Click();
        return true;
    }
    static bool press(const platform::Ref<platform::GameObject>& ref) {
        platform::GameObject* o = ref.get();
        return o && press(platform::Ref<platform::Button>(o->GetComponent<platform::Button>()));
    }
    static bool shown(const platform::GameObject* o) { return o && o->activeInHierarchy(); }
    template <class T> static bool shown(const platform::Ref<T>& ref) {
        if constexpr (std::is_same_v<T, platform::GameObject>) {
            return shown(ref.get());
        } else {
            return ref && shown(&ref->gameObject());
        }
    }
    bool musicOn() {
        AudioManager* audio = AudioManager::Instance.get();
        return audio && shown(audio->bgSoundObj);
    }

    // Every target of the level gone: the level is won by the per-frame step.
    void clearTargets() {
        for (auto* holder : {&gm->targetHolder, &gm->_firstSessionHolder, &gm->_secondSessionHolder,
                             &gm->_thirdSessionHolder}) {
            if (platform::GameObject* h = holder->get()) {
                for (platform::GameObject* c : h->children()) {
                    platform::Destroy(*c);
                }
            }
        }
    }
    // The level lost by the failure flag; runs until the defeat panel is up.
    void fail() {
        gm->isLevelFailed = true;
        ASSERT_TRUE(runUntil([&] { return gm->_defeatRuns > 0; }, 3.f));
    }

    // The analytics calls of a service, as "call name value" or "call status level".
    std::vector<std::string> reports(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& line : services.analytics->lines()) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["service"] != service) {
                continue;
            }
            std::string c = j["call"];
            for (const char* key : {"name", "value", "status", "level"}) {
                if (j.contains(key) && j[key].is_string()) {
                    c += " " + j[key].get<std::string>();
                }
            }
            out.push_back(c);
        }
        return out;
    }
    platform::LogCapture log;
    platform::ServiceSimulations services;
    Ui* ui = nullptr;
};

} // namespace servicestest
