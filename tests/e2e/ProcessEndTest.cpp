#include "CoilProcess.hpp"

#include <filesystem>
#include <sstream>
#include <string>

namespace {

class ProcessEnd : public e2e::CoilProcess {};

// A headless run ends its process as soon as the summary is out, without taking the engine
// apart; what it wrote in its last frames is on disk all the same. The victory's totals are in
// the store, which was closed rather than abandoned (no write-ahead file left beside it), the
// analytics record ends on a whole line with the level's completion, and the output ends with
// the whole summary.
TEST_F(ProcessEnd, TheLastWritesOfARunAreOnDiskWhenItEnds) {
    const int scene = e2e::shippedIndex("Level1");
    ASSERT_GT(scene, 0);
    const e2e::Outcome run =
        sim({"--scene", std::to_string(scene), "--autopilot", "--seconds", "40", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.out.ends_with("}\n")) << run.out.substr(run.out.size() - 200);
    const nlohmann::json s = run.summary();
    ASSERT_EQ(s["victory"], true) << s;

    EXPECT_FALSE(std::filesystem::exists(saveDir() / "progress.db-wal"));
    EXPECT_EQ(saved("Level"), std::to_string(scene + 1));
    EXPECT_EQ(saved("totalScore"), std::to_string(s["totalGold"].get<int>())) << s;
    EXPECT_EQ(saved("totalDiamond"), std::to_string(s["totalDiamond"].get<int>())) << s;

    const std::string analytics = e2e::slurp(saveDir() / "analytics.jsonl");
    ASSERT_TRUE(analytics.ends_with("\n")) << analytics;
    std::istringstream lines(analytics);
    std::string line;
    nlohmann::json last;
    while (std::getline(lines, line)) {
        last = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(last.is_object()) << line;
    }
    EXPECT_EQ(last["call"], "progression") << last;
    EXPECT_EQ(last["status"], "complete") << last;
}

} // namespace
