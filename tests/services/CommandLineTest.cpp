/*
 * Checks the ad and network options from the parser up to whole runs of the game: accepted values,
 * error texts, the summary's ad counts and a faulty settings file. The parser tests call
 * app::Options directly, while the others start sim through the fixture and read its exit code,
 * output and summary. UserSettings redirects the settings folder through the environment, so it
 * has to be alive while sim runs.
 */
#include "tests/e2e/CoilProcess.hpp"

#include "app/Options.hpp"

#include <cstdlib>
#include <optional>

namespace {

class ServicesCommandLine : public e2e::CoilProcess {};

TEST(ServiceOptions, AdsAndNetAreOptionsOfSimAndPlay) {
    for (const char* command : {"sim", "play"}) {
        auto o = app::Options::parse({command, "--scene", "1", "--ads", "close", "--net", "off"});
        ASSERT_TRUE(o) << o.message();
        EXPECT_EQ(o->ads, "close");
        EXPECT_EQ(o->net, "off");
    }
    auto ads = app::Options::parse({"sim", "--scene", "1", "--ads", "sometimes"});
    EXPECT_FALSE(ads);
    EXPECT_EQ(ads.message(), "--ads must be fill, nofill, fail, slow or close, not 'sometimes'");
    auto net = app::Options::parse({"play", "--net", "maybe"});
    EXPECT_FALSE(net);
    EXPECT_EQ(net.message(), "--net must be on or off, not 'maybe'");
}

TEST_F(ServicesCommandLine, TheSummaryCountsWhatTheAdNetworkDidPerKind) {
    const e2e::Outcome r = sim({"--scene", "1", "--seconds", "1", "--ads", "close"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json ads = r.summary()["ads"];
    for (const char* kind : {"banner", "interstitial", "rewarded"}) {
        // Checks that each count is there as an integer, not its value, so the test does not
        // depend on what the ads did in that one second.
        for (const char* count : {"requests", "loads", "failures", "shows", "closes"}) {
            EXPECT_TRUE(ads[kind][count].is_number_integer()) << kind << "." << count;
        }
    }
    EXPECT_TRUE(ads["rewards"].is_number_integer());
    EXPECT_TRUE(ads["closes"].is_number_integer());
    EXPECT_TRUE(std::filesystem::exists(saveDir() / "analytics.jsonl"));
}

// Points the game at a settings file of the user's for one test.
class UserSettings {
public:
    explicit UserSettings(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            // Copied before setenv, which may invalidate the pointer getenv returned. The optional
            // stays empty if the variable was not set, so the destructor can tell unset from set
            // to an empty text.
            old_ = old;
        }
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~UserSettings() {
        if (old_) {
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST_F(ServicesCommandLine, AFaultyUserSettingsFileIsOneClearErrorAndTheGameStillRuns) {
    const std::string value = "ca-app-pub-12345678/12";
    const std::string config = file("config", "");
    // The path has to be free: create_directories cannot make a folder where a plain file of that
    // name stands.
    std::filesystem::remove(config);
    std::filesystem::create_directories(std::filesystem::path(config) / "coil-rush");
    const std::string settings = config + "/coil-rush/services.json";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before sim reads it. The value has 8 and 2 digits where 16 and 10 are expected.
    std::ofstream(settings) << R"({"androidRewardedID": ")" << value << R"("})";
    UserSettings user(config);
    const e2e::Outcome r = sim({"--scene", "1", "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "coil: " + settings +
                         ": androidRewardedID: expected an ad-unit identifier (ca-app-pub-, 16 "
                         "digits, '/', 10 digits) (the file is ignored)\n");
    // The rejected value must not be repeated in the output; the exact match above already keeps
    // it out of the error text.
    EXPECT_EQ(r.out.find(value), std::string::npos);
    EXPECT_TRUE(r.summary().is_object());
}

} // namespace
