#include "CoilProcess.hpp"

namespace {

struct Level {
    int scene;
    // Simulated time to allow: about 1.5 times what the release build takes to win with seed 7
    // (a run ends at the claim anyway), so a debug build whose floating point takes a slightly
    // different course is not cut short.
    const char* seconds;
    // The level holds three keys: the victory shows the key chest, whose gifts pay on top.
    bool chest = false;
};

void PrintTo(const Level& level, std::ostream* os) {
    *os << "Level" << level.scene << " in " << level.seconds << " s";
}

class AutopilotWins : public e2e::CoilProcess, public ::testing::WithParamInterface<Level> {};

// Each level is a test of its own, so that CTest runs them side by side.
TEST_P(AutopilotWins, StoresTheNextLevelAndTheTotals) {
    const Level level = GetParam();
    const e2e::Outcome run = sim({"--scene", std::to_string(level.scene), "--autopilot",
                                  "--seconds", level.seconds, "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    ASSERT_TRUE(s.is_object()) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    EXPECT_EQ(s["scene"], level.scene) << s;
    EXPECT_EQ(s["started"], true) << s;
    EXPECT_EQ(s["victory"], true) << s;
    EXPECT_EQ(s["defeat"], false) << s;
    EXPECT_EQ(s["targetsLeft"], 0) << s;
    EXPECT_EQ(saved("Level"), std::to_string(level.scene + 1));
    const std::optional<std::string> gold = saved("totalScore");
    ASSERT_TRUE(gold.has_value());
    EXPECT_GT(std::stoi(*gold), 0);
    // The summary's totals are what the victory stored.
    EXPECT_EQ(std::to_string(s["totalGold"].get<int>()), *gold) << s;
    EXPECT_EQ(saved("totalDiamond"), std::to_string(s["totalDiamond"].get<int>())) << s;
    if (level.chest) {
        EXPECT_EQ(s["keys"], 0) << "every key opened a gift: " << s;
        EXPECT_EQ(saved("totalKey"), "0");
        EXPECT_GT(s["totalGold"].get<int>() + s["totalDiamond"].get<int>(),
                  s["levelGold"].get<int>() + s["levelDiamond"].get<int>())
            << "the gifts paid: " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AutopilotWins,
                         ::testing::Values(Level{1, "25"}, Level{2, "51", true}, Level{3, "38"},
                                           Level{4, "48"}, Level{5, "38"}),
                         [](const ::testing::TestParamInfo<Level>& info) {
                             return "Level" + std::to_string(info.param.scene);
                         });

// A level added to the campaign by name: the timed vacuum level.
TEST_F(AutopilotWins, TheTimedVacuumLevelBeforeItsClockRunsOut) {
    const nlohmann::json build = nlohmann::json::parse(
        e2e::slurp(std::filesystem::path(COIL_SOURCE_DIR) / "content" / "build.json"));
    const auto& scenes = build["scenes"];
    const auto it = std::find(scenes.begin(), scenes.end(), "scenes/VacuumDash.json");
    ASSERT_NE(it, scenes.end());
    const std::string scene = std::to_string(it - scenes.begin());
    const e2e::Outcome run =
        sim({"--scene", scene, "--autopilot", "--seconds", "30", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    EXPECT_EQ(s["victory"], true) << s;
    EXPECT_EQ(s["defeat"], false) << s;
}

// The keen player: with gold for two upgrades it buys them (the cheapest first) before its first
// touch, and it stops the multiplier on the claim panel.
TEST_F(AutopilotWins, AKeenPlayerBuysUpgradesAndUsesTheMultiplier) {
    store("totalScore", "int", "250");
    const e2e::Outcome run = sim({"--scene", "1", "--autopilot", "--seconds", "30", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    EXPECT_EQ(s["victory"], true) << s;
    EXPECT_EQ(saved("snakeLevel"), "2") << "size, at 100";
    EXPECT_EQ(saved("goldForLoader"), "200") << "then the loader, at 100";
    EXPECT_EQ(saved("goldForEat"), "500") << "the eat upgrade at 500 is more than 50";
    EXPECT_NE(run.out.find("Claim3XMultiplayer"), std::string::npos);
}

} // namespace
