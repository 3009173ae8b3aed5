#include "CoilProcess.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace {

struct StageLevel {
    const char* scene;
    // The giant-crush finishes are squeezed through the tap meter.
    bool needsTapMeter = false;
};

void PrintTo(const StageLevel& level, std::ostream* os) {
    *os << level.scene;
}

class StageLevelWins : public e2e::CoilProcess, public ::testing::WithParamInterface<StageLevel> {};

// Each staged level, found by its scene name in the build list, is won by the test player from
// a fresh save: it clears each stretch, rides the poles and ladders, crosses the opened bridges
// and reaches the finish.
TEST_P(StageLevelWins, FromAFreshSave) {
    const StageLevel level = GetParam();
    if (level.needsTapMeter && !platform::TypeRegistry::instance().find("barMeterScript")) {
        GTEST_SKIP() << "the tap meter is not in this build";
    }
    const int index = e2e::shippedIndex(level.scene);
    ASSERT_GT(index, 0) << level.scene << " is not in the build list";
    const e2e::Outcome run =
        sim({"--scene", std::to_string(index), "--autopilot", "--seconds", "120", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    ASSERT_TRUE(s.is_object()) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    EXPECT_EQ(s["scene"], index) << s;
    EXPECT_EQ(s["victory"], true) << s;
    EXPECT_EQ(s["defeat"], false) << s;
    EXPECT_EQ(s["targetsLeft"], 0) << s;
    EXPECT_LT(s["time"].get<double>(), 120.0) << "the run ended at the claim: " << s;
    EXPECT_EQ(saved("Level"), std::to_string(index + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, StageLevelWins,
    ::testing::Values(StageLevel{"BridgeRun"}, StageLevel{"PoleDeck"}, StageLevel{"DoorLadder"},
                      StageLevel{"GiantSqueeze", true}, StageLevel{"GiantCoins", true},
                      StageLevel{"DiamondSpire"}),
    [](const ::testing::TestParamInfo<StageLevel>& info) { return std::string(info.param.scene); });

} // namespace
