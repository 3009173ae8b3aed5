// The whole campaign, read from the shipped build list: the built-in player wins every level
// after the start scene from a fresh save, whatever the seed, within two minutes.
#include "CoilProcess.hpp"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct CampaignLevel {
    int index;
    std::string scene;
};

void PrintTo(const CampaignLevel& level, std::ostream* os) {
    *os << level.index << " " << level.scene;
}

// Every level of the build list, so a level added to the campaign is played here at once.
std::vector<CampaignLevel> campaign() {
    std::vector<CampaignLevel> levels;
    const std::vector<std::string> scenes = e2e::shippedScenes();
    for (std::size_t i = 1; i < scenes.size(); ++i) {
        levels.push_back({static_cast<int>(i), scenes[i]});
    }
    return levels;
}

class CampaignLevelWins : public e2e::CoilProcess,
                          public ::testing::WithParamInterface<CampaignLevel> {};

TEST_P(CampaignLevelWins, FromAFreshSaveForEverySeed) {
    const CampaignLevel level = GetParam();
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        fs::remove_all(saveDir());
        const e2e::Outcome run = sim({"--scene", std::to_string(level.index), "--autopilot",
                                      "--seconds", "120", "--seed", seed});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json s = run.summary();
        ASSERT_TRUE(s.is_object())
            << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
        EXPECT_EQ(s["scene"], level.index) << s;
        EXPECT_EQ(s["started"], true) << s;
        EXPECT_EQ(s["victory"], true) << s;
        EXPECT_EQ(s["defeat"], false) << s;
        EXPECT_EQ(s["targetsLeft"], 0) << s;
        EXPECT_LT(s["time"].get<double>(), 120.0) << "the run ended at the claim: " << s;
        EXPECT_EQ(saved("Level"), std::to_string(level.index + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CampaignLevelWins, ::testing::ValuesIn(campaign()),
                         [](const ::testing::TestParamInfo<CampaignLevel>& info) {
                             return info.param.scene;
                         });

// A first drag, held for two seconds in any direction from where the first level starts,
// leaves the snake on the ground: the level is wide enough to learn to steer on.
TEST_F(CampaignLevelWins, AFirstDragOnTheFirstLevelStaysOnTheGround) {
    const int first = e2e::shippedIndex("Level1");
    ASSERT_GT(first, 0);
    const std::pair<float, float> directions[] = {{-1.f, 0.f}, {1.f, 0.f},     {0.f, -1.f},
                                                  {0.f, 1.f},  {-0.7f, -0.7f}, {0.7f, -0.7f}};
    for (const auto& [x, y] : directions) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        fs::remove_all(saveDir());
        const std::string stick = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
        const std::string input =
            file("drag.jsonl", "{\"t\":1.5,\"touch\":\"begin\",\"x\":0.5,\"y\":0.7}\n"
                               "{\"t\":1.55,\"joystick\":" +
                                   stick +
                                   "}\n"
                                   "{\"t\":3.55,\"joystick\":[0,0]}\n"
                                   "{\"t\":3.55,\"touch\":\"end\",\"x\":0.5,\"y\":0.7}\n");
        const e2e::Outcome run =
            sim({"--scene", std::to_string(first), "--seconds", "6", "--input", input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json s = run.summary();
        EXPECT_EQ(s["started"], true) << s;
        EXPECT_EQ(s["defeat"], false) << s;
        EXPECT_EQ(s["reason"], nullptr) << s;
    }
}

} // namespace
