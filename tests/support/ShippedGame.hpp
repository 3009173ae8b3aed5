#pragma once

// A shipped level with the simulated outside services (rewarded ads fill, on the stepped clock of
// headless runs), opened by its scene's name and driven through its buttons as a player presses
// them.

#include "tests/support/GameFixture.hpp"

#include "platform/storage/SaveStore.hpp"
#include "platform/ui/Text.hpp"
#include "services/PluginEssentials.hpp"

#include <string>

namespace shipped {

class ShippedGame : public servicestest::GameFixture {
protected:
    explicit ShippedGame(platform::AdMode ads = platform::AdMode::Fill)
        : GameFixture(servicestest::GameOptions{ads}) {}

    // Loads a level by its scene's name and runs its first frame.
    void open(const std::string& name) {
        const int index = indexOf(name);
        ASSERT_GE(index, 0) << name << " is not in the build list";
        load(index);
        frame();
    }

    static std::string textOf(const platform::Ref<platform::Text>& label) {
        return label ? label->text : "<none>";
    }
    bool rewardedLoaded() {
        PluginEssentials* hub = PluginEssentials::instance.get();
        return hub && hub->rewardedLoaded();
    }
    static int saved(const std::string& key, int absent = -1) {
        return platform::SaveStore::GetInt(key, absent);
    }
};

} // namespace shipped
