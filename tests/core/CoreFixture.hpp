#pragma once

#include "tests/core/CoreProbe.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace coretest {

constexpr float kFrame = 1.f / 60.f;

// One engine per test, an empty journal, and short ways to make probed objects.
class CoreFixture : public ::testing::Test {
protected:
    using GameObject = platform::GameObject;

    CoreFixture() {
        CoreProbe::journal().clear();
        CoreProbe::muted() = false;
    }
    void TearDown() override { CoreProbe::muted() = true; }

    platform::Scene& scene() { return engine.activeScene(); }

    // A live object with one probe (hooks run at once).
    CoreProbe& probe(const std::string& name, GameObject* parent = nullptr) {
        return scene().CreateObject(name, parent).AddComponent<CoreProbe>(name);
    }
    static CoreProbe& probeOn(platform::GameObject& object, const std::string& label) {
        return object.AddComponent<CoreProbe>(label);
    }

    // The journal since the last call, then cleared.
    static std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(CoreProbe::journal());
        return out;
    }

    // The hooks one label got, in order, without the label.
    static std::vector<std::string> journalOf(const std::string& label) {
        std::vector<std::string> out;
        const std::string prefix = label + ":";
        for (const auto& line : CoreProbe::journal()) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line.substr(prefix.size()));
            }
        }
        return out;
    }

    // Scenes by build index, each filled by one function of the test.
    void useScenes(std::vector<std::string> names,
                   std::vector<std::function<void(platform::Scene&)>> builders) {
        engine.setBuildList(std::move(names),
                            [builders](int index, platform::Scene& s, std::string&) {
                                builders.at(static_cast<std::size_t>(index))(s);
                                return true;
                            });
    }

    platform::Engine engine;
};

using Lines = std::vector<std::string>;

} // namespace coretest
