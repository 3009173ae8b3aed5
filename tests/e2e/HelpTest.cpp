/*
 * Runs the game's executable with help, version, faulty and save-dump arguments, and checks the
 * exit code together with which output stream carries the text. Help and version must leave
 * standard error empty, while refused arguments must leave standard output empty. The dump test
 * walks one save folder through three states in order: absent, present without keys, and holding
 * one key.
 */
#include "CoilProcess.hpp"

#include <regex>

namespace {

using HelpTest = e2e::CoilProcess;

TEST_F(HelpTest, HelpAndVersionGoToStandardOutputAndSucceed) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions; // something only that help says
    };
    // A help flag wins over what stands before it: a bad window value or a scene that is no number
    // still ends in help with exit code 0. Without a command, options such as --window lead to the
    // same help as play.
    const Case cases[] = {
        {{"--help"}, "coil COMMAND --help"},
        {{"-h"}, "coil COMMAND --help"},
        {{"play", "--help"}, "--fullscreen"},
        {{"--window", "bad", "--help"}, "--fullscreen"},
        {{"sim", "--help"}, "--screenshot FILE"},
        {{"sim", "--scene", "x", "-h"}, "--screenshot FILE"},
        {{"save", "--help"}, "delete KEY"},
        {{"check", "--help"}, "coil check"},
    };
    for (const Case& c : cases) {
        const e2e::Outcome run = coilArgs(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0];
        EXPECT_NE(run.out.find("usage"), std::string::npos) << c.args[0] << ": " << run.out;
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.args[0] << ": " << run.out;
        EXPECT_EQ(run.err, "") << c.args[0];
    }
    const e2e::Outcome version = coil({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The match must cover the whole output, newline included: "coil 1.2\n" passes, "coil 1\n"
    // does not.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("coil [0-9]+\\.[0-9]+(\\.[0-9]+)*\n")))
        << version.out;
    EXPECT_EQ(version.err, "");
}

TEST_F(HelpTest, BadArgumentsStillGiveOneMessageTheUsageAndTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--helpme"}, {"fly", "--version"}, {"sim", "--scene", "1", "--frob"}}) {
        const e2e::Outcome run = coilArgs(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.err.rfind("coil: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
        // One message: the first line, then the usage.
        EXPECT_EQ(run.err.find("coil: ", 1), std::string::npos) << run.err;
    }
}

TEST_F(HelpTest, DumpingAnEmptyStoreSaysSoOnStandardError) {
    // The fixture creates only the parent folder, so this first dump meets a save folder that does
    // not exist.
    const e2e::Outcome none = coil({"save", "--save", saveDir().string(), "dump"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no saved progress in " + saveDir().string()), std::string::npos)
        << none.err;
    EXPECT_FALSE(std::filesystem::exists(saveDir())) << "looking leaves no store behind";

    store("totalScore", "int", "5");
    // Setting a key and deleting it leaves a store with no keys, which gets a different message
    // from an absent one.
    ASSERT_EQ(coil({"save", "--save", saveDir().string(), "delete", "totalScore"}).exitCode, 0);
    const e2e::Outcome emptied = coil({"save", "--save", saveDir().string(), "dump"});
    EXPECT_EQ(emptied.exitCode, 0);
    EXPECT_EQ(emptied.out, "");
    EXPECT_NE(emptied.err.find("holds no keys"), std::string::npos) << emptied.err;

    store("totalScore", "int", "5");
    const e2e::Outcome full = coil({"save", "--save", saveDir().string(), "dump"});
    EXPECT_EQ(full.out, "totalScore int 5\n");
    EXPECT_EQ(full.err, "");
}

} // namespace
