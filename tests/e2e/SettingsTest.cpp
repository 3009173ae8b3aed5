#include "CoilProcess.hpp"

#include <cmath>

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

// What the player chooses on the settings panel (over the paused level, or on the start scene)
// is saved at once and is what the next run starts with; the start scene waits while its panel
// is open.
TEST_F(SettingsTest, WhatThePanelSetsIsSavedAndInForceFromTheNextStart) {
    std::string script = R"({"t":1.5,"key":"escape"}
{"t":1.7,"click":"PauseMenu.settingsBtn"}
{"t":2.0,"click":"SettingsPanel.windowBtn"}
)";
    for (int i = 0; i < 3; ++i) {
        script += R"({"t":2.1,"click":"SettingsPanel.musicDownBtn"})"
                  "\n";
    }
    // Eleven presses: the last one finds the button no longer offered.
    for (int i = 0; i < 11; ++i) {
        script += R"({"t":2.2,"click":"SettingsPanel.soundDownBtn"})"
                  "\n";
    }
    const int level = e2e::shippedIndex("Level4");
    ASSERT_GT(level, 0);
    const e2e::Outcome paused = sim(
        {"--scene", std::to_string(level), "--seconds", "3", "--input", file("a.jsonl", script)});
    ASSERT_EQ(paused.exitCode, 0) << paused.err << paused.out;
    EXPECT_EQ(paused.summary()["paused"], true);
    const nlohmann::json chosen = {
        {"musicVolume", 0.7}, {"soundVolume", 0.0}, {"fullscreen", true}};
    auto rounded = [](nlohmann::json settings) {
        for (const char* volume : {"musicVolume", "soundVolume"}) {
            settings[volume] = std::round(settings[volume].get<double>() * 100.0) / 100.0;
        }
        return settings;
    };
    EXPECT_EQ(rounded(paused.summary()["settings"]), chosen);
    EXPECT_EQ(saved("settingsFullscreen"), "1");

    const e2e::Outcome next = sim({"--scene", "0", "--seconds", "0.1"});
    EXPECT_EQ(rounded(next.summary()["settings"]), chosen);

    // On the start scene, which forwards to the level half a second after loading unless its
    // settings are open.
    const e2e::Outcome start = sim({"--scene", "0", "--seconds", "3", "--input",
                                    file("b.jsonl", R"({"t":0.1,"click":"SettingsPanel.openBtn"}
{"t":1.0,"click":"SettingsPanel.musicUpBtn"}
)")});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    EXPECT_EQ(start.summary()["scene"], 0) << "the start scene waits for its settings";
    EXPECT_EQ(rounded(start.summary()["settings"])["musicVolume"], 0.8);
}

} // namespace
