/*
 * Drives the save command in-process: an argument vector goes in, and the exit status plus the
 * text of two string streams comes back as a Result. run() puts the test's own folder in front of
 * the arguments, while runRaw() passes them untouched for tests of the option itself, of another
 * folder or of the environment. In these tests status 0 means done, 1 an absent key for get, and 2
 * bad arguments. The store behind the command is process-wide, so the fixture closes it before and
 * after each test.
 */
#include "app/SaveCommand.hpp"
#include "platform/storage/SaveStore.hpp"
#include "tests/storage/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::SaveStore;
using storage_test::TempFolder;
using storage_test::writeFile;
namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

class SaveCommand : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::Close(); }
    void TearDown() override { SaveStore::Close(); }

    Result run(std::vector<std::string> args) {
        // {"get", "k"} becomes {"--save", folder, "get", "k"}. args is a by-value copy, so the
        // caller's list is unchanged.
        args.insert(args.begin(), {"--save", folder.path().string()});
        return runRaw(args);
    }
    static Result runRaw(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = app::runSaveCommand(args, out, err);
        return {status, out.str(), err.str()};
    }

    // GoogleTest builds a new fixture per test, so each one starts in an empty folder. The folder
    // is removed after TearDown() has closed the store.
    TempFolder folder;
};

TEST_F(SaveCommand, SetThenGetAndDumpEveryKind) {
    // The keys are out of order and in mixed case, so the dump below proves its own sorting.
    const std::vector<std::vector<std::string>> sets = {
        {"set", "totalScore", "int", "120"},
        {"set", "Level", "int", "2"},
        {"set", "SelectedSnakeIndexAccess", "int", "-1"},
        {"set", "loadTime", "float", "0.35"},
        {"set", "normallevel", "string", "AQEAAAACAAAAAwAAAA=="},
        {"set", "note", "string", "two\nlines\\ and\ttab"},
        {"set", "blank", "string", ""},
    };
    for (const auto& args : sets) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
        EXPECT_EQ(r.out, "");
    }

    // get prints the value raw plus one newline, so an empty string prints just the newline.
    const std::pair<std::string, std::string> gets[] = {
        {"Level", "2\n"},
        {"loadTime", "0.35\n"},
        {"SelectedSnakeIndexAccess", "-1\n"},
        {"note", "two\nlines\\ and\ttab\n"},
        {"blank", "\n"},
    };
    for (const auto& [key, printed] : gets) {
        const Result r = run({"get", key});
        EXPECT_EQ(r.status, 0) << key;
        EXPECT_EQ(r.out, printed) << key;
    }

    const Result dump = run({"dump"});
    EXPECT_EQ(dump.status, 0);
    // Keys sort by byte value, which puts L and S before b. Newline, backslash and tab are escaped
    // to keep each entry on one line, whereas get printed the same note unescaped.
    EXPECT_EQ(dump.out, "Level int 2\n"
                        "SelectedSnakeIndexAccess int -1\n"
                        "blank string \n"
                        "loadTime float 0.35\n"
                        "normallevel string AQEAAAACAAAAAwAAAA==\n"
                        "note string two\\nlines\\\\ and\\ttab\n"
                        "totalScore int 120\n");

    // What the command wrote is what the game reads.
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    // The value was set as a plain string, so an int list is a string entry in an encoded form.
    EXPECT_EQ(SaveStore::GetIntList("normallevel"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SaveStore::GetFloat("loadTime"), 0.35f);
}

TEST_F(SaveCommand, SetReplacesKindAndDeleteRemoves) {
    ASSERT_EQ(run({"set", "k", "int", "1"}).status, 0);
    // This changes the kind as well as the value, and the dump must still show a single line for
    // k.
    ASSERT_EQ(run({"set", "k", "float", "-2.5"}).status, 0);
    EXPECT_EQ(run({"dump"}).out, "k float -2.5\n");
    EXPECT_EQ(run({"delete", "k"}).status, 0);
    EXPECT_EQ(run({"delete", "k"}).status, 0);
    EXPECT_EQ(run({"dump"}).out, "");
}

TEST_F(SaveCommand, AbsentKeyFailsOnStderr) {
    ASSERT_EQ(run({"set", "Level", "int", "2"}).status, 0);
    const Result r = run({"get", "level"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no key 'level'"), std::string::npos) << r.err;
}

TEST_F(SaveCommand, ReadingNeverCreatesAStore) {
    const fs::path missing = folder.path() / "typo";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump"}, {"get", "Level"}, {"delete", "Level"}}) {
        std::vector<std::string> full = {"--save", missing.string()};
        full.insert(full.end(), args.begin(), args.end());
        const Result r = runRaw(full);
        // Only get treats an absent key as a failure; dump has nothing to print and delete has
        // nothing to do.
        EXPECT_EQ(r.status, args[0] == "get" ? 1 : 0) << args[0];
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SaveCommand, BadArgumentsGiveOneMessageAndUsage) {
    // 2147483648 is one past the largest 32-bit int and 1e50 is beyond the largest float, about
    // 3.4e38. The other bad numbers have trailing text, a leading space or no digits.
    const std::pair<std::vector<std::string>, std::string> table[] = {
        {{}, "missing command"},
        {{"--save"}, "--save needs a folder"},
        {{"--save", ""}, "--save needs a folder"},
        {{"--frob", "dump"}, "unknown option '--frob'"},
        {{"list"}, "unknown command 'list'"},
        {{"dump", "extra"}, "dump takes 0 arguments, got 1"},
        {{"get"}, "get takes 1 argument, got 0"},
        {{"get", ""}, "KEY must not be empty"},
        {{"delete", "a", "b"}, "delete takes 1 argument, got 2"},
        {{"set", "k", "int"}, "set takes 3 arguments, got 2"},
        {{"set", "k", "bool", "1"}, "unknown kind 'bool'"},
        {{"set", "k", "int", "12abc"}, "'12abc' is not a 32-bit integer"},
        {{"set", "k", "int", "2147483648"}, "'2147483648' is not a 32-bit integer"},
        {{"set", "k", "int", ""}, "'' is not a 32-bit integer"},
        {{"set", "k", "int", " 1"}, "' 1' is not a 32-bit integer"},
        {{"set", "k", "int", "1.0"}, "'1.0' is not a 32-bit integer"},
        {{"set", "k", "float", "1e50"}, "'1e50' is not a 32-bit float"},
        {{"set", "k", "float", "0.5x"}, "'0.5x' is not a 32-bit float"},
    };
    for (const auto& [args, message] : table) {
        std::vector<std::string> full = {"--save", folder.path().string()};
        // Rows that begin with an option replace the folder prefix. Otherwise {"--save"} would
        // follow a complete --save pair and no longer be the case of a lone option without its
        // value.
        if (!args.empty() && args[0].starts_with("--")) {
            full = {};
        }
        full.insert(full.end(), args.begin(), args.end());
        const Result r = runRaw(full);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("coil save: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\nusage: coil save"), std::string::npos) << r.err;
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(fs::exists(folder.path() / "progress.db"));
}

TEST_F(SaveCommand, DamagedStoreIsReportedAndSetAside) {
    writeFile(folder.path() / "progress.db", "garbage that is not a store");
    // The command still succeeds: the bad file is renamed, an empty store takes its place, and
    // only stderr tells of it.
    const Result r = run({"dump"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(folder.path() / "progress.db.damaged-1"));
}

TEST_F(SaveCommand, FolderComesFromTheEnvironmentWithoutSave) {
    setenv("COIL_SAVE_DIR", folder.path().c_str(), 1);
    const Result set = runRaw({"set", "totalKey", "int", "3"});
    const Result get = runRaw({"get", "totalKey"});
    unsetenv("COIL_SAVE_DIR");
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(get.out, "3\n");
    EXPECT_TRUE(fs::exists(folder.path() / "progress.db"));
}

} // namespace
