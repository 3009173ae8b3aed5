/*
 * Plays whole runs through sim() and judges each from outside: by its exit code, printed text,
 * JSON summary and the values left in the save store. A test that needs earlier progress puts it
 * there with store() before the run, and one that needs a player writes timed input lines with
 * file() and passes the path as --input. The loops that look at saved values or compare outputs
 * delete the save folder before each run, since the store outlives a run and would carry results
 * into the next.
 */
#include "CoilProcess.hpp"

namespace {

using RunTest = e2e::CoilProcess;

// Scene 0 forwards about half a second after loading, so one simulated second is enough for the
// summary to name scene 1.
TEST_F(RunTest, StartSceneForwardsToTheFirstLevelWithinASecond) {
    const e2e::Outcome run = sim({"--scene", "0", "--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.summary()["scene"], 1) << run.out;
}

TEST_F(RunTest, StartSceneResumesAtTheFirstLevelWhenTheSavedOneIsNotInTheBuild) {
    // Level holds a usable 2, so ending in scene 1 shows that the repair falls back to 1 and not
    // to the other saved key.
    store("Level", "int", "2");
    store("lastplayedlevel", "int", "99");
    const e2e::Outcome run = sim({"--scene", "0", "--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.summary()["scene"], 1) << run.out;
    // Whatever the campaign's length, 99 lies outside it.
    const std::string prefix = "Saved progress: lastplayedlevel holds 99, outside 1 to ";
    const std::size_t at = run.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The upper bound in the message is left open, so the line is cut out up to its newline and
    // only its ending is compared.
    const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with("; using 1")) << line;
}

TEST_F(RunTest, WithoutInputTheLevelNeverStarts) {
    // The scripts below tap at 1.2 s; four seconds without a tap go well past that moment.
    const e2e::Outcome run = sim({"--scene", "1", "--seconds", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    EXPECT_EQ(s["started"], false) << s;
    EXPECT_EQ(s["victory"], false) << s;
    EXPECT_EQ(s["defeat"], false) << s;
}

TEST_F(RunTest, FallingOffAnEdgeLosesAndStoresNothingOfTheLevel) {
    // Both values differ from what a win would leave: winning scene 4 stores 5 in Level. Finding 4
    // and 50 afterwards therefore means the lost run wrote neither.
    store("Level", "int", "4");
    store("totalScore", "int", "50");
    // Touch to start, then straight to the right until the head leaves the first island.
    const std::string input = file("fall.jsonl", "{\"t\":1.2,\"tap\":true,\"x\":0.5,\"y\":0.62}\n"
                                                 "{\"t\":1.5,\"joystick\":[1.0,0.0]}\n");
    const e2e::Outcome run = sim({"--scene", "4", "--seconds", "6", "--input", input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    EXPECT_EQ(s["started"], true) << s;
    EXPECT_EQ(s["defeat"], true) << s;
    EXPECT_EQ(s["victory"], false) << s;
    EXPECT_EQ(s["reason"], "You fell down") << s;
    EXPECT_EQ(saved("Level"), "4");
    EXPECT_EQ(saved("totalScore"), "50");
}

TEST_F(RunTest, SpaceClaimsNothingOutsideTheClaimPanel) {
    const struct {
        const char* name;
        const char* scene;
        const char* input;
        bool defeat;
    } cases[] = {
        {"in play", "1",
         "{\"t\":1.2,\"tap\":true,\"x\":0.5,\"y\":0.62}\n{\"t\":2.5,\"key\":\"space\"}\n", false},
        // Off the edge of the first island: the defeat panel is up from about 3 s.
        {"on the defeat panel", "4",
         "{\"t\":1.2,\"tap\":true,\"x\":0.5,\"y\":0.62}\n{\"t\":1.5,\"joystick\":[1.0,0.0]}\n"
         "{\"t\":5,\"key\":\"space\"}\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the folder gone, an empty saved() below can only mean that this run did not write
        // the key, and the second case starts as fresh as the first.
        std::filesystem::remove_all(saveDir());
        const std::string input = file("space.jsonl", c.input);
        const e2e::Outcome run = sim({"--scene", c.scene, "--seconds", "8", "--input", input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json s = run.summary();
        // Still being in the starting scene shows that the key press did not load another level
        // either.
        EXPECT_EQ(std::to_string(s["scene"].get<int>()), c.scene) << s;
        EXPECT_EQ(s["victory"], false) << s;
        EXPECT_EQ(s["defeat"], c.defeat) << s;
        EXPECT_EQ(saved("LoadCount"), std::nullopt);
        EXPECT_EQ(saved("levelshow"), std::nullopt);
        EXPECT_EQ(saved("Level"), std::nullopt);
    }
}

TEST_F(RunTest, BadInputFileExitsWithUsage) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"t\":1,\"joystick\":[0,1]}\nnot json\n"},
        {"no time", "{\"joystick\":[0,1]}\n"},
        {"negative time", "{\"t\":-1,\"tap\":true}\n"},
        {"two actions", "{\"t\":1,\"tap\":true,\"key\":\"space\"}\n"},
        {"off the screen", "{\"t\":1,\"touch\":\"begin\",\"x\":1.5,\"y\":0.5}\n"},
    };
    for (const auto& c : cases) {
        const std::string input = file("bad.jsonl", c.text);
        const e2e::Outcome run = sim({"--scene", "1", "--seconds", "2", "--input", input});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << c.name << ": " << run.err;
        // The input is refused before the store is opened. The folder is not cleared between
        // cases, so a database made by an earlier case would show here too.
        EXPECT_FALSE(std::filesystem::exists(saveDir() / "progress.db")) << c.name;
    }
    // file() creates "x"; the longer name next to it was never written.
    const e2e::Outcome missing = sim({"--scene", "1", "--input", file("x", "") + ".absent"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("usage:"), std::string::npos) << missing.err;
}

TEST_F(RunTest, TheAutopilotReplaysARunExactlyForItsSeed) {
    // Everything printed (the engine log and the summary) is compared, on fresh saves each time.
    const auto play = [&] {
        // Without this the second run would start from the progress the first one saved, and the
        // outputs could differ for that reason alone.
        std::filesystem::remove_all(saveDir());
        return sim({"--scene", "5", "--autopilot", "--seconds", "8", "--seed", "11"}).out;
    };
    const std::string first = play();
    // Two runs that printed nothing would compare equal as well.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(play(), first);
}

} // namespace
