#include "CoilProcess.hpp"

#include <algorithm>

namespace {

// The level reports of analytics.jsonl, as "service call name-or-status level".
std::vector<std::string> levelReports(const std::string& analytics) {
    std::vector<std::string> out;
    std::istringstream lines(analytics);
    std::string line;
    while (std::getline(lines, line)) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            out.push_back("not JSON: " + line);
            continue;
        }
        const std::string service = j.value("service", "");
        if (service == "tenjin" && j.value("call", "") == "event") {
            out.push_back("tenjin " + j.value("name", "") + " " + j.value("value", ""));
        } else if (service == "gameanalytics" && j.value("call", "") == "progression") {
            out.push_back("gameanalytics " + j.value("status", "") + " " + j.value("level", ""));
        }
    }
    return out;
}

std::size_t countOf(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    std::istringstream lines(text);
    std::string l;
    while (std::getline(lines, l)) {
        n += l == line ? 1 : 0;
    }
    return n;
}

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    int interstitials; // the victory's
    bool requests;     // ads are asked for at all
    // The autopilot stops the multiplier for a rewarded ad whenever one is loaded: paid where the
    // ad plays to its end.
    int rewards;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class AdModes : public e2e::CoilProcess, public ::testing::WithParamInterface<ModeCase> {
protected:
    e2e::Outcome simWith(const std::vector<std::string>& args) {
        std::vector<std::string> all = {
            "--scene", std::to_string(level()), "--autopilot", "--seconds", "150", "--seed", "7"};
        all.insert(all.end(), args.begin(), args.end());
        return sim(all);
    }
    static int level() { return e2e::shippedIndex("Level2"); }
};

TEST_P(AdModes, TheAutopilotWinsAndTheLevelIsReportedOnce) {
    const e2e::Outcome run = simWith(GetParam().args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json s = run.summary();
    EXPECT_EQ(s["victory"], true) << s;
    EXPECT_EQ(s["defeat"], false) << s;
    // It ended at the claim, long before the run's limit.
    EXPECT_LT(s["time"].get<double>(), 60.0) << s;
    const nlohmann::json ads = s["ads"];
    EXPECT_EQ(ads["interstitial"]["shows"], GetParam().interstitials) << ads;
    EXPECT_EQ(countOf(run.out, "Showing ads"), static_cast<std::size_t>(GetParam().interstitials));
    EXPECT_EQ(ads["rewards"], GetParam().rewards) << ads;
    EXPECT_EQ(countOf(run.out, "Requesting ads"), GetParam().requests ? 1u : 0u);
    const std::string n = std::to_string(level());
    EXPECT_EQ(
        levelReports(e2e::slurp(saveDir() / "analytics.jsonl")),
        (std::vector<std::string>{"tenjin LevelStart " + n, "gameanalytics start " + n,
                                  "tenjin LevelCompleted " + n, "gameanalytics complete " + n}));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, AdModes,
                         ::testing::Values(ModeCase{"fill", {"--ads", "fill"}, 1, true, 1},
                                           ModeCase{"nofill", {"--ads", "nofill"}, 0, true, 0},
                                           ModeCase{"fail", {"--ads", "fail"}, 1, true, 0},
                                           ModeCase{"slow", {"--ads", "slow"}, 1, true, 1},
                                           // The multiplier's ad closed unpaid: the victory runs
                                           // again, with its interstitial.
                                           ModeCase{"close", {"--ads", "close"}, 2, true, 0},
                                           ModeCase{"netoff", {"--net", "off"}, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReviveCase {
    const char* mode;
    bool firstPays; // the press on the first defeat panel, at 10 s
    bool laterPays; // the press on the defeat panel at 28 s (the ad has loaded by then)
};

void PrintTo(const ReviveCase& c, std::ostream* os) {
    *os << c.mode;
}

class ReviveRun : public e2e::CoilProcess, public ::testing::WithParamInterface<ReviveCase> {};

// Level 4: straight to the right off the first island; the defeat panel is up from about 3 s
// and its interstitial (where one fills) gone by 8 s. Revive is pressed at 10 s; a rewarded ad
// pays 5 s later. Then revive is pressed again, the snake steered off again (from the defeat
// panel, where the revive did not pay, nothing moves), revive pressed on the defeat panel, and
// the level retried.
const char* kReviveScript = "{\"t\":1.2,\"tap\":true,\"x\":0.5,\"y\":0.62}\n"
                            "{\"t\":1.5,\"joystick\":[1.0,0.0]}\n"
                            "{\"t\":4,\"joystick\":[0.0,0.0]}\n"
                            "{\"t\":10,\"click\":\"reviveBtn\"}\n"
                            "{\"t\":17,\"click\":\"reviveBtn\"}\n"
                            "{\"t\":18,\"joystick\":[1.0,0.0]}\n"
                            "{\"t\":22,\"joystick\":[0.0,0.0]}\n"
                            "{\"t\":28,\"click\":\"reviveBtn\"}\n"
                            "{\"t\":36,\"click\":\"retryBtn\"}\n";

TEST_P(ReviveRun, APaidReviveClearsTheDefeatOnceAndNoAdLeavesTheRetry) {
    const std::string input = file("revive.jsonl", kReviveScript);
    const bool pays = GetParam().firstPays;
    const bool later = GetParam().laterPays;

    // Just before the second push: revived only when the ad paid.
    e2e::Outcome run =
        sim({"--scene", "4", "--seconds", "17.5", "--input", input, "--ads", GetParam().mode});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json s = run.summary();
    EXPECT_EQ(s["defeat"], !pays) << s;
    EXPECT_EQ(s["reason"], pays ? nlohmann::json(nullptr) : nlohmann::json("You fell down")) << s;
    EXPECT_EQ(s["ads"]["rewards"], pays ? 1 : 0) << s;

    // A second fall ends the level again and revive is not offered twice; a level still lost
    // at the end is retried.
    std::filesystem::remove_all(saveDir());
    run = sim({"--scene", "4", "--seconds", "38", "--input", input, "--ads", GetParam().mode});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    s = run.summary();
    const bool retried = !later;
    EXPECT_EQ(s["scene"], 4) << s;
    EXPECT_EQ(s["started"], !retried) << s;
    EXPECT_EQ(s["defeat"], false) << s;
    EXPECT_EQ(s["ads"]["rewards"], pays || later ? 1 : 0) << s;
    EXPECT_EQ(countOf(run.out, "HandleRewardedAdRewarded event received for 1 reward"),
              pays || later ? 1u : 0u);
    std::vector<std::string> expected = {"tenjin LevelStart 4", "gameanalytics start 4",
                                         "tenjin LevelFailed 4", "gameanalytics fail 4"};
    if (pays) {
        expected.insert(expected.end(), {"tenjin LevelFailed 4", "gameanalytics fail 4"});
    }
    if (retried) {
        expected.insert(expected.end(), {"tenjin LevelStart 4", "gameanalytics start 4"});
    }
    EXPECT_EQ(levelReports(e2e::slurp(saveDir() / "analytics.jsonl")), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ReviveRun,
                         ::testing::Values(ReviveCase{"fill", true, false},
                                           ReviveCase{"nofill", false, false},
                                           ReviveCase{"fail", false, false},
                                           // Its ads take 20 s to load.
                                           ReviveCase{"slow", false, true},
                                           ReviveCase{"close", false, false}),
                         [](const auto& info) { return std::string(info.param.mode); });

} // namespace
