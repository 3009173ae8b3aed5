/*
 * Checks how service settings are validated and merged. A load starts from the shipped file, then
 * applies a user's file and environment variables key by key, with problems collected as lines in
 * a FaultList. The three sources fail differently: a fault in the shipped file fails the load, a
 * fault in the user's file drops that file whole, and a bad variable drops just itself. The tests
 * write their files into temporary folders, starting from a copy of the real shipped settings, so
 * a case changes only the keys it is about. The last test drives the same rules through the check
 * command, with the user's configuration folder redirected by an environment variable.
 */
#include "app/CheckCommand.hpp"
#include "level/GameTags.hpp"
#include "platform/content/ContentRoot.hpp"
#include "platform/services/ServiceSettings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using platform::FaultList;
using platform::ServiceSettings;
using Form = ServiceSettings::Form;
using Lines = std::vector<std::string>;

// A fresh folder for one test, gone afterwards.
class Folder {
public:
    // mkdtemp replaces the X's in place and returns the same buffer, so the pattern must be a
    // writable string. The path takes its own copy before the string goes out of scope.
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "coil-settings-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~Folder() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path write(const std::string& relative, const std::string& text) const {
        const fs::path p = root_ / relative;
        // An ofstream does not create folders, so nested names such as scenes/A.json need their
        // parents made first.
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Opening truncates, which lets a loop write user.json again for its
        // next case.
        std::ofstream(p) << text;
        return p;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// The shipped settings as JSON, with some keys changed.
std::string shippedWith(const std::map<std::string, nlohmann::json>& changes) {
    std::ifstream in(ServiceSettings::shippedFile(platform::ContentRoot::get()));
    // The ordered type keeps the keys in the sequence of the shipped file; a plain json object
    // would sort them.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
    for (const auto& [k, v] : changes) {
        // A null value means remove the key, so {"tenjinApiKey", {}} yields a file without that
        // key and not one holding null.
        if (v.is_null()) {
            j.erase(k);
        } else {
            j[k] = v;
        }
    }
    return j.dump(2);
}

// The map moves into the returned function, which keeps the strings behind the returned pointers
// alive as long as that function object lives. An unknown name gives null, as getenv does, so
// unset stays distinct from set but empty.
ServiceSettings::Environment environment(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// An identifier of the right form that is in no shipped file.
const std::string kUnit = "ca-app-pub-1111111111111111/2222222222";

TEST(ServiceSettings, TheShippedFileHoldsEveryKeyInItsForm) {
    const fs::path root = platform::ContentRoot::get();
    // The empty lookup keeps variables set on the machine that runs the tests out of the result.
    // Comparing the lines, not just a count, makes a failure print the faults themselves.
    EXPECT_EQ(ServiceSettings::faults(root, environment({})).lines(), Lines{});
    FaultList warnings;
    auto s = ServiceSettings::load(ServiceSettings::shippedFile(root), {}, {}, warnings);
    ASSERT_TRUE(s) << s.message();
    // The loop runs over the key table itself, so a key added there is checked here without a
    // change to this test.
    for (const auto& key : ServiceSettings::keys()) {
        EXPECT_TRUE(ServiceSettings::matches(key.form, s->value(key.name))) << key.name;
    }
}

// Pairs an accepted value for a form with near misses that break its length, alphabet or
// separator. A store number, for example, takes 10 digits and refuses 9, 11, a letter among them,
// and the empty string.
TEST(ServiceSettings, EveryFormTakesItsOwnShapeOnly) {
    struct Case {
        Form form;
        std::string good;
        std::vector<std::string> bad;
    };
    // The two bad values made from this are 87 letters, which is too long, and 85 letters plus
    // '-', which has the right length and fails on the character alone.
    const std::string l86(86, 'a');
    const Case cases[] = {
        {Form::StoreAppNumber, "1234567890", {"123456789", "12345678901", "12345a7890", ""}},
        {Form::FlurryKey, "ABCDEFGHIJ0123456789", {"abcdefghij0123456789", "ABCDEFGHIJ012345678"}},
        {Form::AppsFlyerKey, "abcdEFGH0123456789abcd", {"abcdEFGH0123456789abc!", "short"}},
        {Form::AdMobAppId,
         "ca-app-pub-0123456789012345~0123456789",
         {"ca-app-pub-0123456789012345/0123456789", "ca-app-pub-012345678901234~0123456789",
          "xx-app-pub-0123456789012345~0123456789"}},
        {Form::AdUnitId,
         "ca-app-pub-0123456789012345/0123456789",
         {"ca-app-pub-0123456789012345~0123456789", "ca-app-pub-0123456789012345/012345678",
          "ca-app-pub-01234567890123a5/0123456789"}},
        {Form::AppLovinKey, l86, {l86 + "a", l86.substr(1) + "-"}},
        {Form::TenjinKey, std::string(32, 'Z'), {std::string(31, 'Z'), std::string(32, 'z')}},
        {Form::EventName, "Start Up_1-b", {"", std::string(65, 'a'), "line\nbreak"}},
    };
    // The good application and ad-unit identifiers differ only in '~' against '/', and each is in
    // the other's bad list, so mixing up the two forms fails here.
    for (const Case& c : cases) {
        EXPECT_TRUE(ServiceSettings::matches(c.form, c.good)) << c.good;
        for (const auto& b : c.bad) {
            EXPECT_FALSE(ServiceSettings::matches(c.form, b)) << b;
        }
    }
}

// Three keys are read back, one from each source: the banner from the user's file, the Tenjin key
// from the environment, and the rewarded unit from the shipped file because neither override
// mentions it.
TEST(ServiceSettings, TheUsersFileAndThenTheEnvironmentOverrideKeyByKey) {
    Folder f;
    const fs::path shipped = f.write("shipped.json", shippedWith({}));
    // A user's file may hold a single key; the keys it leaves out keep their shipped values.
    const fs::path user = f.write("user.json", R"({"androidBannerID": ")" + kUnit + R"("})");
    FaultList warnings;
    auto s = ServiceSettings::load(
        shipped, user, environment({{"COIL_TENJIN_API_KEY", std::string(32, 'Q')}}), warnings);
    ASSERT_TRUE(s) << s.message();
    EXPECT_TRUE(warnings.empty()) << warnings.text();
    EXPECT_EQ(s->value("androidBannerID"), kUnit);
    EXPECT_EQ(s->value("tenjinApiKey"), std::string(32, 'Q'));
    EXPECT_EQ(s->value("androidRewardedID"), "ca-app-pub-0000000000000000/0000000003");
}

TEST(ServiceSettings, AFaultyUsersFileIsIgnoredWholeWithOneLineThatNamesFileAndKey) {
    Folder f;
    const fs::path shipped = f.write("shipped.json", shippedWith({}));
    // Malformed because 5 digits follow the slash where 10 are needed. The text is distinctive so
    // the test can search the warnings for it: a rejected value must not be repeated there.
    const std::string secretLooking = "ca-app-pub-9999999999999999/99999";
    struct Case {
        std::string text;
        std::string fault;
    };
    // The cases are a good key beside a bad one, an unknown key, a value of the wrong type, and
    // broken JSON. In the last, oops starts on the third line after two spaces, hence the position
    // 3:3.
    const Case cases[] = {
        {R"({"androidBannerID": ")" + kUnit + R"(", "flurryApiKey": ")" + secretLooking + R"("})",
         "flurryApiKey: expected a key of 20 upper-case letters and digits"},
        {R"({"androidBanner": ")" + kUnit + R"("})",
         "androidBanner: not a setting of the services"},
        {R"({"androidBannerID": 5})", "androidBannerID: expected an ad-unit identifier "
                                      "(ca-app-pub-, 16 digits, '/', 10 digits)"},
        {"{\n  \"androidBannerID\": \"" + secretLooking + "\",\n  oops\n}", ":3:3: not valid JSON"},
    };
    for (const Case& c : cases) {
        const fs::path user = f.write("user.json", c.text);
        // A new list for every case, so the count of one below belongs to this file alone.
        FaultList warnings;
        auto s = ServiceSettings::load(shipped, user, {}, warnings);
        ASSERT_TRUE(s) << "the shipped settings still hold";
        ASSERT_EQ(warnings.size(), 1u) << warnings.text();
        const std::string& line = warnings.lines().front();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the file's path.
        EXPECT_EQ(line.rfind(user.string(), 0), 0u) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
        EXPECT_EQ(line.find(secretLooking), std::string::npos) << line;
        EXPECT_EQ(line.find(kUnit), std::string::npos) << line;
        // In the first case the banner key was well formed, yet its shipped value stands: one bad
        // key discards its good neighbours too.
        EXPECT_EQ(s->value("androidBannerID"), "ca-app-pub-0000000000000000/0000000001");
    }
}

// Unlike the keys of a user's file, variables are judged one at a time: the bad banner falls back
// to the shipped value while the good rewarded unit beside it still applies.
TEST(ServiceSettings, AVariableOfTheWrongFormIsIgnoredAlone) {
    Folder f;
    FaultList warnings;
    auto s = ServiceSettings::load(
        f.write("shipped.json", shippedWith({})), {},
        environment({{"COIL_ANDROID_BANNER_ID", "banner"}, {"COIL_ANDROID_REWARDED_ID", kUnit}}),
        warnings);
    ASSERT_TRUE(s);
    EXPECT_EQ(warnings.lines(),
              (Lines{"environment: COIL_ANDROID_BANNER_ID (androidBannerID): expected an "
                     "ad-unit identifier (ca-app-pub-, 16 digits, '/', 10 digits)"}));
    EXPECT_EQ(s->value("androidBannerID"), "ca-app-pub-0000000000000000/0000000001");
    EXPECT_EQ(s->value("androidRewardedID"), kUnit);
}

// The shipped file is the base of the merge, so there is nothing to fall back on. The message must
// carry both faults, not stop at the first, so that one run shows everything to repair.
TEST(ServiceSettings, AShippedFileWithAFaultOrAMissingKeyCannotBeLoaded) {
    Folder f;
    FaultList warnings;
    auto s = ServiceSettings::load(
        f.write("shipped.json", shippedWith({{"admobID", "ca-app-pub-1"}, {"tenjinApiKey", {}}})),
        {}, {}, warnings);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("admobID: expected an application identifier"), std::string::npos);
    EXPECT_NE(s.message().find("tenjinApiKey: missing"), std::string::npos);
}

// Sets an environment variable for one test.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive this object, as a string
    // literal does.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because changing the environment may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        // The optional separates a variable that was unset from one that was empty, and each is
        // put back as it was.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ServiceSettings, CoilCheckReportsEveryFaultOfTheShippedAndTheUsersSettings) {
    Folder content;
    content.write("build.json", R"({"scenes": ["scenes/A.json"]})");
    // A scene that carries every tag the game looks up, so only the settings can be at fault.
    std::string tagged;
    // Every entry starts with a comma because it follows the Camera object already in the array.
    for (std::string_view tag : GameTags::All) {
        tagged += R"(, {"name": "Tagged", "tag": ")" + std::string(tag) + R"("})";
    }
    content.write("scenes/A.json", R"({"objects": [{"name": "Camera"})" + tagged + "]}");
    Folder config;
    // Points the user's configuration at an empty folder, so settings on the machine cannot leak
    // in. Declared after the folder, it is destroyed first, which restores the variable before the
    // folder is deleted.
    ScopedVariable xdg("XDG_CONFIG_HOME", config.root().string());
    // Compares the exit code and the complete list of error lines, in order; standard output is
    // captured but not examined.
    auto check = [&](int expected, const Lines& faults) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(app::runCheckCommand({"--content", content.root().string()}, out, err), expected);
        Lines lines;
        std::istringstream in(err.str());
        for (std::string l; std::getline(in, l);) {
            lines.push_back(l);
        }
        EXPECT_EQ(lines, faults);
    };
    // No settings in a content folder of tests: nothing to say.
    check(0, {});

    content.write("settings/services.json", shippedWith({{"androidBannerID", "nope"}}));
    const fs::path user =
        config.write("coil-rush/services.json", R"({"iosRewardedID": "ca-app-pub-7"})");
    // Both files are faulty, and a bad shipped file must not hide the user's fault. The shipped
    // line comes first with a path relative to the content folder, then the user's with its full
    // path, then the total.
    check(1, {"settings/services.json: androidBannerID: expected an ad-unit identifier "
              "(ca-app-pub-, 16 digits, '/', 10 digits)",
              user.string() + ": iosRewardedID: expected an ad-unit identifier (ca-app-pub-, 16 "
                              "digits, '/', 10 digits)",
              "coil check: service settings: 2 faults"});
}

} // namespace
