#pragma once

// A shipped level with the simulated outside services (rewarded ads fill, on the stepped clock of
// headless runs), driven through its buttons as a player presses them.

#include "tests/support/ShippedLevel.hpp"

#include "platform/content/ContentRoot.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/services/SimulatedAdNetwork.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "services/PluginEssentials.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace shipped {

class ShippedGame : public ShippedLevel {
protected:
    explicit ShippedGame(platform::AdMode ads = platform::AdMode::Fill) {
        platform::FaultList ignored;
        auto settings = platform::ServiceSettings::load(
            platform::ServiceSettings::shippedFile(platform::ContentRoot::get()), {}, {}, ignored);
        EXPECT_TRUE(settings) << settings.message();
        platform::ServiceSettings::install(settings.value());
        platform::ServiceSimulations::Options o;
        o.ads = ads;
        auto sims =
            platform::ServiceSimulations::install(engine, o, platform::ServiceSettings::current());
        EXPECT_TRUE(sims) << sims.message();
        services = sims.value();
    }
    ~ShippedGame() override { platform::ServiceSettings::reset(); }

    // The build index of a scene of the campaign, by its name.
    int levelNamed(const std::string& name) {
        std::string error;
        if (engine.buildList().empty()) {
            EXPECT_TRUE(app::GameSetup::loadContent(engine, error)) << error;
        }
        const auto& names = engine.buildList();
        const auto it = std::find(names.begin(), names.end(), name);
        EXPECT_NE(it, names.end()) << name << " is not in the build list";
        return static_cast<int>(it - names.begin());
    }
    // Loads a level by name and runs its first frame.
    void open(const std::string& name) {
        load(levelNamed(name));
        frame();
    }

    // Presses a button as the player does; false when it does not take the press.
    static bool press(platform::Button* button) {
        if (!button || !button->isActiveAndEnabled() || !button->interactable) {
            return false;
        }
        button->Click();
        return true;
    }
    static std::string textOf(const platform::Ref<platform::Text>& label) {
        return label ? label->text : "<none>";
    }
    static bool shown(const platform::GameObject* o) { return o && o->activeInHierarchy(); }
    template <class T> static bool shown(const platform::Ref<T>& r) {
        if constexpr (std::is_same_v<T, platform::GameObject>) {
            return shown(r.get());
        } else {
            return r && shown(&r->gameObject());
        }
    }

    // Frames until `done` holds, at most `seconds` of them.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i) {
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }
    // A full-screen ad is over the game: nothing under it takes a press.
    bool fullScreenAd() const {
        return services.ads &&
               services.ads->state().fullScreen != platform::AdScreenState::Kind::None;
    }
    bool rewardedLoaded() {
        PluginEssentials* hub = PluginEssentials::instance.get();
        return hub && hub->rewardedLoaded();
    }

    static int saved(const std::string& key, int absent = -1) {
        return platform::SaveStore::GetInt(key, absent);
    }

    platform::ServiceSimulations services;
};

} // namespace shipped
