/*
 * Runs the levels command on the shipped content and on altered copies of it, and checks the JSON
 * line printed for each scene. The copies lie beside the save folder inside the test's own folder,
 * so the source tree stays untouched and the fixture's teardown removes them. COIL_CONTENT_DIR is
 * set only around a run, because the child process inherits it and later runs must see the shipped
 * content again. Expected names and positions come from the shipped build list.
 */
#include "CoilProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using LevelsTest = e2e::CoilProcess;

// A final newline adds no empty entry, but a blank line in between is kept, so a stray one would
// upset the line count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

TEST_F(LevelsTest, PrintsOneLineASceneInBuildOrderWithItsKinds) {
    const e2e::Outcome run = coil({"levels"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    const std::vector<std::string> scenes = e2e::shippedScenes();
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(lines.size(), scenes.size());
    // Compared as raw text, which also pins the order of the keys and the absence of spaces;
    // parsed JSON would not show either.
    EXPECT_EQ(lines[0],
              R"({"index":0,"scene":"Start","kinds":["start"],"targets":0,"timeLimit":null})");
    std::map<std::string, nlohmann::json> byName;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j["index"], i);
        EXPECT_EQ(j["scene"], scenes[i]);
        EXPECT_FALSE(j["kinds"].empty()) << lines[i];
        byName[scenes[i]] = j;
    }
    EXPECT_EQ(byName["Level1"]["kinds"], nlohmann::json::array({"plain"}));
    EXPECT_EQ(byName["Level1"]["targets"], 8);
    // Only membership is checked, so this level may have further kinds in any order.
    const nlohmann::json& level2 = byName["Level2"]["kinds"];
    EXPECT_NE(std::find(level2.begin(), level2.end(), "tutorial"), level2.end()) << level2;
    EXPECT_NE(std::find(level2.begin(), level2.end(), "keys"), level2.end()) << level2;
    EXPECT_EQ(byName["VacuumDash"]["kinds"], nlohmann::json::array({"vacuum", "timer"}));
    EXPECT_EQ(byName["VacuumDash"]["timeLimit"], 40.5);
    EXPECT_EQ(byName["Level3"]["timeLimit"], nullptr);
}

TEST_F(LevelsTest, FaultyContentPrintsNothingAndExitsOne) {
    const fs::path content = saveDir().parent_path() / "content";
    fs::copy(fs::path(COIL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it. Only this scene is spoiled, and still no line may appear for the healthy
    // ones.
    std::ofstream(content / "scenes" / "Level3.json") << R"({"objects": [{"name": 5}]})";
    ::setenv("COIL_CONTENT_DIR", content.c_str(), 1);
    const e2e::Outcome run = coil({"levels"});
    ::unsetenv("COIL_CONTENT_DIR");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("scenes/Level3.json"), std::string::npos) << run.err;

    // The content is the shipped one again, so the refusal comes from the extra argument alone: 2
    // for bad usage, against 1 for bad content.
    const e2e::Outcome extra = coil({"levels", "--scene", "1"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_NE(extra.err.find("usage: coil levels"), std::string::npos) << extra.err;
}

// The feast's kind comes from its level manager's bonus flag: the shipped level is a bonus
// level, the same scene with the flag cleared is a plain one.
TEST_F(LevelsTest, TheFeastIsABonusLevelByItsFlag) {
    const fs::path content = saveDir().parent_path() / "content";
    fs::copy(fs::path(COIL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path scene = content / "scenes" / "FeastHall.json";
    const int index = e2e::shippedIndex("FeastHall");
    // A missing scene gives -1, which must not reach the cast and the indexing below.
    ASSERT_GT(index, 0);
    for (const bool bonus : {true, false}) {
        SCOPED_TRACE(bonus ? "flag set" : "flag cleared");
        // The second pass reads what the first one wrote; that is harmless because the flag is set
        // explicitly each time.
        nlohmann::json doc = nlohmann::json::parse(e2e::slurp(scene));
        for (auto& o : doc["objects"]) {
            if (o.value("name", "") == "Managers") {
                o["components"]["GameManager"]["isBonusTypeEnabled"] = bonus;
            }
        }
        std::ofstream(scene) << doc.dump(1);
        ::setenv("COIL_CONTENT_DIR", content.c_str(), 1);
        const e2e::Outcome run = coil({"levels"});
        ::unsetenv("COIL_CONTENT_DIR");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_GT(lines.size(), static_cast<std::size_t>(index));
        const nlohmann::json j = nlohmann::json::parse(lines[index]);
        EXPECT_EQ(j["scene"], "FeastHall");
        EXPECT_EQ(j["kinds"], nlohmann::json::array({bonus ? "bonus" : "plain"})) << j;
        EXPECT_GT(j["targets"].get<int>(), 20) << "a feast full of people";
    }
}

} // namespace
