/*
 * Checks the exact text of the faults JsonFile::parse reports, down to line and column. Both tests
 * walk a table of inputs, parse each with a chosen first line number and compare the whole
 * message, so a changed wording or a shifted column fails. One table covers nesting past
 * kMaxDepth, the other duplicate keys, syntax errors, number overflow and empty input.
 */
#include "platform/content/JsonFile.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::content::JsonFile;

std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonFile, NestingBeyondTheLimitIsAFaultAtItsOpeningBracket) {
    const std::string limit = std::to_string(JsonFile::kMaxDepth);
    // Exactly kMaxDepth levels still parse. The columns of 513 below fit only a limit of 512.
    EXPECT_TRUE(JsonFile::parse(nested(JsonFile::kMaxDepth), "f.json"));
    struct Case {
        std::string text;
        int firstLine;
        std::string message;
    };
    const Case cases[] = {
        {nested(JsonFile::kMaxDepth + 1), 1,
         "f.json:1:513: arrays and objects nest deeper than " + limit + " levels"},
        // Deep enough to exhaust the stack of anything that walks the document recursively.
        {nested(100000), 1,
         "f.json:1:513: arrays and objects nest deeper than " + limit + " levels"},
        {"{\"a\":\n  " +
             [] {
                 std::string s;
                 for (int i = 0; i < 600; ++i) {
                     s += "{\"b\":";
                 }
                 return s;
             }(),
         1, "f.json:2:2558: arrays and objects nest deeper than " + limit + " levels"},
        // An input script parses one line at a time: positions count the file's lines.
        {"  " + nested(5000), 7,
         "f.json:7:515: arrays and objects nest deeper than " + limit + " levels"},
    };
    for (const auto& c : cases) {
        platform::Result<platform::content::Json> r =
            JsonFile::parse(c.text, "f.json", c.firstLine);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.message(), c.message) << c.text.substr(0, 40);
    }
}

TEST(JsonFile, FaultsSayWhereTheyAre) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"{\"a\\\"b\": 1, \"a\\\"b\": 2}",
         "in:3:13: duplicate key \"a\\\"b\" in /; only the last counts"},
        {"{\"t\": 1,\n \"t\": 2, \"x\": [1,}",
         "in:4:2: duplicate key \"t\" in /; only the last counts\n"
         "in:4:18: syntax error while parsing value - unexpected '}'; expected '[', '{', or a "
         "literal"},
        {"[1e999]", "in:3:6: number overflow parsing '1e999'"},
        {"", "in:3:1: syntax error while parsing value - unexpected end of input; expected '[', "
             "'{', or a literal"},
    };
    for (const auto& c : cases) {
        platform::Result<platform::content::Json> r = JsonFile::parse(c.text, "in", 3);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.message(), c.message) << c.text;
    }
}

} // namespace
