/*
 * Runs the content check command in process against content folders and compares its exit status
 * and its two output streams with exact text. A typical test fills a TempContent with good content
 * through writeGood, breaks chosen files, calls check and splits the error text into lines. Status
 * 0 stands for good content, 1 for faults in the content and 2 for bad arguments. The expected
 * lists are ordered, so they also fix the order in which files are reported: build list, assets,
 * templates, then scenes. One test changes the COIL_CONTENT_DIR variable and the process-wide
 * content root, and puts both back before it ends.
 */
#include "app/CheckCommand.hpp"

#include "level/GameTags.hpp"
#include "platform/content/ContentRoot.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using namespace content_test;
using Lines = std::vector<std::string>;

// What one run of the command left behind. Output and error text are kept apart because a passing
// run must leave err empty and a run with content faults must leave out empty.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result check(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int status = app::runCheckCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// Splits on newlines without keeping them. A newline at the end of the text adds no empty last
// line, so expected lists stop at the summary line; empty text gives an empty list.
Lines lines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Good content: its objects carry every tag the game looks for.
void writeGood(const TempContent& content) {
    // Each tagged object starts with a comma because the pieces are pasted behind the Camera
    // object in the array. The tags come from GameTags::All, so a tag added to the game is covered
    // here without a change.
    std::string tagged;
    for (std::string_view tag : GameTags::All) {
        tagged += R"(, {"name": "Tagged", "tag": ")" + std::string(tag) + R"("})";
    }
    content.buildList({"scenes/Start.json", "scenes/Level1.json"});
    content.write("scenes/Start.json", R"({"objects": [{"name": "Camera"})" + tagged + "]}");
    // This object relies on templates/Crowd.json below: a template is referred to by its file name
    // without the extension.
    content.write("scenes/Level1.json", R"({"objects": [{"template": "Crowd"}]})");
    content.write("templates/Crowd.json", R"({"components": {"TestMarker": {"id": 1}}})");
    content.write("assets/clips.json",
                  R"({"kind": "testclip", "assets": {"Beep": {}, "Boop": {}}})");
}

TEST(CheckCommand, GoodContentPrintsOneSummaryLine) {
    TempContent content;
    writeGood(content);
    Result r = check({"--content", content.root().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Assets are counted by entry and not by file: Beep and Boop share clips.json and count as 2.
    EXPECT_EQ(r.out, "content OK: 2 scenes in the build list, 2 scene files, 1 templates, 2 "
                     "assets\n");
    EXPECT_EQ(r.err, "");
}

TEST(CheckCommand, ListsEveryFaultOfEveryBadFile) {
    TempContent content;
    writeGood(content);
    // Replaces the good Level1. Its first object has one fault, an override for an object the
    // template lacks, and its second has two, a wrong type and an unknown clip.
    content.write("scenes/Level1.json", R"({"objects": [
        {"template": "Crowd", "overrides": {"Nope": {}}},
        {"name": "A", "components": {"TestFields": {"count": "x", "clip": "Hum"}}}]})");
    // This scene is missing from the build list and is still checked. Its only object has no
    // usable name, so the report falls back to its index, [0].
    content.write("scenes/Unlisted.json", R"({"objects": [{"name": 1}]})");
    content.write("templates/Bad.json", R"({"tag": 3})");
    Result r = check({"--content=" + content.root().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The total is 1 fault in Bad.json, 3 in Level1.json and 1 in Unlisted.json: 5 faults in 3
    // files. Checking has to go on after the first fault to reach it.
    EXPECT_EQ(lines(r.err),
              (Lines{"templates/Bad.json:Bad: tag: a string, not 3",
                     "scenes/Level1.json:Crowd: overrides: \"Nope\" names no object of the "
                     "template",
                     "scenes/Level1.json:A: TestFields.count: an integer, not \"x\"",
                     "scenes/Level1.json:A: TestFields.clip: the name of an asset of kind "
                     "testclip, not \"Hum\" (no such asset)",
                     "scenes/Unlisted.json:[0]: name: a string, not 1",
                     "coil check: 5 faults in 3 files"}));
}

// Nesting that would exhaust the stack is a fault of its file, wherever it is.
TEST(CheckCommand, DeeplyNestedJsonIsAFaultOfItsFile) {
    TempContent content;
    writeGood(content);
    // The brackets balance, so depth is the only thing wrong with the JSON and the message can't
    // be about a missing bracket.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    content.write("build.json", R"({"scenes": )" + deep + "}");
    content.write("assets/clips.json", R"({"kind": "testclip", "assets": )" + deep + "}");
    content.write("templates/Crowd.json", R"({"a": )" + deep + R"(, "b": 1})");
    content.write("scenes/Start.json", "{\"objects\":\n" + deep + "}");
    Result r = check({"--content", content.root().string()});
    EXPECT_EQ(r.status, 1);
    const std::string limit = "arrays and objects nest deeper than 512 levels";
    EXPECT_EQ(lines(r.err),
              (Lines{"build.json:1:523: " + limit, "assets/clips.json:1:543: " + limit,
                     "templates/Crowd.json:1:518: " + limit,
                     // A scene that uses the bad template says so.
                     "scenes/Level1.json:Crowd: template \"Crowd\" has faults",
                     "scenes/Start.json:2:512: " + limit, "coil check: 5 faults in 5 files"}));
}

TEST(CheckCommand, ChecksBuildListAssetsAndTemplatesFirst) {
    struct Case {
        const char* file;
        const char* text;
        Lines expected;
    };
    // Each case puts a single fault into otherwise good content, so the whole report is one fault
    // line and a summary. With one faulty file the summary names that file instead of counting
    // files.
    for (const auto& c : std::vector<Case>{
             {"build.json",
              R"({"scenes": ["scenes/Start.json", "scenes/Gone.json"]})",
              {"build.json:scenes[1]: no such file \"scenes/Gone.json\"",
               "coil check: build.json: 1 fault"}},
             {"assets/more.json",
              R"({"kind": "testclip", "assets": {"Beep": {}}})",
              {"assets/more.json:Beep: a testclip asset of this name is already in "
               "assets/clips.json",
               "coil check: assets/more.json: 1 fault"}},
             {"templates/Bad.json",
              R"({"name": "Bad", "children": [{"name": "X", "tag": 3}]})",
              {"templates/Bad.json:Bad/X: tag: a string, not 3",
               "coil check: templates/Bad.json: 1 fault"}},
             {"scenes/Other.json",
              R"({"objects": [{"name": "A", "layer": 99}]})",
              {"scenes/Other.json:A: layer: an integer in 0..31, not 99",
               "coil check: scenes/Other.json: 1 fault"}},
         }) {
        SCOPED_TRACE(c.file);
        TempContent content;
        writeGood(content);
        // Has to follow writeGood, which writes build.json too and would overwrite the faulty one
        // of the first case.
        content.write(c.file, c.text);
        Result r = check({"--content", content.root().string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), c.expected);
    }
}

// The game's components state the ranges of their numbers; the check holds content to them.
TEST(CheckCommand, GameNumbersOutsideTheirRangeAreFaults) {
    TempContent content;
    writeGood(content);
    // Both values have the right type and miss only their range: -2 is below the minimum of 0, and
    // 3 is above the maximum of 1. Both are reported, so one bad number does not hide the next.
    content.write("scenes/Level1.json", R"({"objects": [{"name": "Cam", "components": {
        "CameraFollow": {"speed": -2}, "SnakeMovement": {"h": 3}}}]})");
    Result r = check({"--content", content.root().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err),
              (Lines{"scenes/Level1.json:Cam: CameraFollow.speed: a number (0 or more), not -2",
                     "scenes/Level1.json:Cam: SnakeMovement.h: a number (-1 to 1), not 3",
                     "coil check: scenes/Level1.json: 2 faults"}));
}

TEST(CheckCommand, BadArgumentsPrintUsage) {
    TempContent content;
    // The cases are an unknown option, an option without its value, a folder that does not exist,
    // an option given twice and a stray argument. The folder itself stays empty, as status 2 has
    // to be decided before any content is judged.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--frobnicate"},
             {"--content"},
             {"--content", (content.root() / "missing").string()},
             {"--content", content.root().string(), "--content", content.root().string()},
             {"scenes/Start.json"}}) {
        Result r = check(args);
        EXPECT_EQ(r.status, 2);
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("coil check: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: coil check [--content DIR]"), std::string::npos);
    }
}

TEST(CheckCommand, ContentFolderComesFromCodeThenEnvironment) {
    TempContent fromEnv;
    writeGood(fromEnv);
    TempContent fromCode;
    writeGood(fromCode);
    // Breaks just one of the two folders, so the exit status alone tells which of them a run has
    // read.
    fromCode.write("scenes/Start.json", "{");
    const char* saved = std::getenv("COIL_CONTENT_DIR");
    // Copied before setenv, since changing the variable may invalidate the text that getenv
    // pointed to. After this, saved serves only to tell whether the variable was set at all.
    std::string previous = saved ? saved : "";
    setenv("COIL_CONTENT_DIR", fromEnv.root().c_str(), 1);
    EXPECT_EQ(platform::ContentRoot::get(), fromEnv.root());
    EXPECT_EQ(check({}).status, 0);
    // The variable still names the good folder here, so a status of 1 below proves that the root
    // set in code wins over it.
    platform::ContentRoot::set(fromCode.root());
    Result r = check({});
    EXPECT_EQ(r.status, 1);
    // The file holds a single brace, so the input ends where a key is expected, at column 2.
    // front() needs at least one line of error text.
    EXPECT_EQ(lines(r.err).front(), "scenes/Start.json:1:2: syntax error while parsing object key "
                                    "- unexpected end of input; expected string literal");
    // The root outlives this test, so leaving it set would send later runs without --content to a
    // folder that is deleted when the test ends.
    platform::ContentRoot::reset();
    if (saved) {
        setenv("COIL_CONTENT_DIR", previous.c_str(), 1);
    } else {
        // A variable that was not set has to be removed: setting it to an empty text would leave
        // it defined.
        unsetenv("COIL_CONTENT_DIR");
    }
    EXPECT_NE(platform::ContentRoot::get(), fromCode.root());
}

TEST(CheckCommand, ShippedContentPasses) {
    Result r = check({"--content", COIL_SOURCE_DIR "/content"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the prefix is compared, because the counts behind it change whenever content is added.
    EXPECT_EQ(r.out.rfind("content OK: ", 0), 0u);
}

} // namespace
