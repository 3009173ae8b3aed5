#include "CoilProcess.hpp"

namespace {

using SettingsTest = e2e::CoilProcess;

// The settings a player saved are in force from the start of the next run, each under a key of
// its own; a damaged one is repaired to its default, once, with one log line.
TEST_F(SettingsTest, SavedSettingsAreInForceFromTheStart) {
    const nlohmann::json fresh = sim({"--scene", "0", "--seconds", "0.1"}).summary();
    EXPECT_EQ(fresh["settings"],
              (nlohmann::json{{"musicVolume", 1.0}, {"soundVolume", 1.0}, {"fullscreen", false}}));
    EXPECT_EQ(fresh["paused"], false);

    store("settingsMusicVolume", "float", "0.25");
    store("settingsSoundVolume", "float", "0.5");
    store("settingsFullscreen", "int", "1");
    const nlohmann::json chosen = sim({"--scene", "1", "--seconds", "0.1"}).summary();
    EXPECT_EQ(chosen["settings"],
              (nlohmann::json{{"musicVolume", 0.25}, {"soundVolume", 0.5}, {"fullscreen", true}}));

    store("settingsMusicVolume", "float", "7");
    const e2e::Outcome damaged = sim({"--scene", "1", "--seconds", "0.1"});
    EXPECT_EQ(damaged.summary()["settings"]["musicVolume"], 1.0);
    EXPECT_NE(
        damaged.out.find("Saved progress: settingsMusicVolume holds 7, outside 0 to 1; using 1"),
        std::string::npos)
        << damaged.out;
    EXPECT_EQ(saved("settingsMusicVolume"), "1");
    EXPECT_EQ(saved("settingsSoundVolume"), "0.5");
}

} // namespace
