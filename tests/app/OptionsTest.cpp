/*
 * Checks how command-line arguments become Options and how lines of JSON become a queue of timed
 * input actions. Both parsers return a result that tests as true or false, gives the parsed value
 * through the arrow and explains a failure in message(). The failure tests compare whole messages,
 * so a change of wording in a parser needs the same change here. A parsed InputScript is used up
 * by take(time), which hands over the actions due by that time and removes them from the queue.
 */
#include "app/Options.hpp"
#include "app/InputScript.hpp"

#include <gtest/gtest.h>

namespace {

using app::InputAction;
using app::InputScript;
using app::Options;

TEST(Options, ReadsEverySimOption) {
    auto o = Options::parse(
        {"sim",        "--scene",  "3",           "--seconds",    "12.5",   "--dt",   "0.02",
         "--input",    "in.jsonl", "--autopilot", "--save",       "/tmp/x", "--seed", "7",
         "--platform", "android",  "--summary",   "--screenshot", "a.png",  "--at",   "2"});
    ASSERT_TRUE(o) << o.message();
    EXPECT_EQ(o->command, "sim");
    EXPECT_EQ(o->scene, 3);
    EXPECT_FLOAT_EQ(o->seconds, 12.5f);
    EXPECT_FLOAT_EQ(o->dt, 0.02f);
    EXPECT_EQ(o->inputFile, "in.jsonl");
    EXPECT_TRUE(o->autopilot);
    EXPECT_EQ(o->saveDir, "/tmp/x");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->platform, "android");
    EXPECT_TRUE(o->summary);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_FLOAT_EQ(o->screenshotAt, 2.f);
    // 12.5 / 0.02 is 625, but 0.02 as a float is slightly too small, so the quotient taken in
    // double lies just above 625. A plain round-up of it would count 626 frames.
    EXPECT_EQ(o->frames(), 625);
}

TEST(Options, ALongRunCountsItsFrames) {
    // 0.0078125 is 1/128 and, like 1e9, exact as a float, so the expected count is exact too: 1e9
    // * 128 = 128000000000. That is far beyond 32 bits, so the count needs a 64-bit type on its
    // whole way to frames().
    auto o = Options::parse({"sim", "--scene", "1", "--seconds", "1e9", "--dt", "0.0078125"});
    ASSERT_TRUE(o) << o.message();
    EXPECT_EQ(o->frames(), 128000000000L);
}

TEST(Options, PlayIsTheDefaultCommand) {
    // The first argument is already an option, so no command word is taken from the list.
    auto o = Options::parse({"--window", "540x960"});
    ASSERT_TRUE(o) << o.message();
    EXPECT_EQ(o->command, "play");
    EXPECT_EQ(o->windowWidth, 540);
    EXPECT_EQ(o->windowHeight, 960);
}

TEST(Options, RejectsBadArgumentsWithOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Rows that leave out --seconds or --dt rely on the defaults, which the messages show as 10
    // and 0.0166667. The frame limit is that of a signed 64-bit integer, about 9.2e18: 3e17
    // seconds at 60 frames each make 1.8e19. 1e39 is refused as if it were no number because it is
    // above the largest float, about 3.4e38, and 99999999999 does not fit a 32-bit int.
    const Case cases[] = {
        {{"fly"}, "unknown command 'fly'"},
        {{"sim"}, "coil sim needs --scene N"},
        {{"sim", "--scene"}, "--scene needs a value"},
        {{"sim", "--scene", "x"}, "--scene needs a build index (0 or more), not 'x'"},
        {{"sim", "--scene", "-1"}, "--scene needs a build index (0 or more), not '-1'"},
        {{"sim", "--scene", "1", "--seconds", "ten"},
         "--seconds needs a number of seconds (0 or more), not 'ten'"},
        {{"sim", "--scene", "1", "--dt", "0"},
         "--dt needs a frame time in seconds (above 0, at most 1), not '0'"},
        {{"sim", "--scene", "1", "--seconds", "3e17"},
         "--seconds 3e17 at --dt 0.0166667 is more frames than a run can count (at most "
         "9223372036854775807)"},
        {{"sim", "--scene", "1", "--dt", "1e-45"},
         "--seconds 10 at --dt 1e-45 is more frames than a run can count (at most "
         "9223372036854775807)"},
        {{"sim", "--scene", "1", "--seconds", "nan"},
         "--seconds needs a number of seconds (0 or more), not 'nan'"},
        {{"sim", "--scene", "1", "--seconds", "1e39"},
         "--seconds needs a number of seconds (0 or more), not '1e39'"},
        {{"sim", "--scene", "1", "--seconds", "-inf"},
         "--seconds needs a number of seconds (0 or more), not '-inf'"},
        {{"sim", "--scene", "1", "--seconds", " 5"},
         "--seconds needs a number of seconds (0 or more), not ' 5'"},
        {{"sim", "--scene", "1", "--dt", "-0.5"},
         "--dt needs a frame time in seconds (above 0, at most 1), not '-0.5'"},
        {{"sim", "--scene", "1", "--dt", "inf"},
         "--dt needs a frame time in seconds (above 0, at most 1), not 'inf'"},
        {{"sim", "--scene", "1", "--screenshot", "a.png", "--at", "nan"},
         "--at needs a time in seconds (0 or more), not 'nan'"},
        {{"sim", "--scene", "1", "--screenshot", "a.png", "--at", "20"},
         "--at 20 comes after the end of the run (--seconds 10)"},
        {{"sim", "--scene", "99999999999"},
         "--scene needs a build index (0 or more), not '99999999999'"},
        {{"sim", "--scene", "1", "--seed", "-1"},
         "--seed needs a whole number (0 or more), not '-1'"},
        {{"play", "--window", "0x0"}, "--window needs WIDTHxHEIGHT (e.g. 720x1280), not '0x0'"},
        {{"sim", "--scene", "1", "--platform", "wii"},
         "--platform must be desktop, android or ios, not 'wii'"},
        {{"sim", "--scene", "1", "--screenshot", "a.png"}, "--screenshot needs --at S"},
        {{"sim", "--scene", "1", "--bogus"}, "unknown option '--bogus' for coil sim"},
        {{"play", "--autopilot"}, "unknown option '--autopilot' for coil play"},
        {{"play", "--window", "big"}, "--window needs WIDTHxHEIGHT (e.g. 720x1280), not 'big'"},
    };
    for (const auto& c : cases) {
        auto o = Options::parse(c.args);
        EXPECT_FALSE(o);
        // The messages quote the argument as it was typed, with its leading space in ' 5', so the
        // user can find it in the command.
        EXPECT_EQ(o.message(), c.message);
    }
}

TEST(InputScript, ReadsActionsInTimeOrder) {
    // The joystick line stands before the earlier touch line on purpose, and the blank line must
    // be skipped without counting as an action or an error.
    auto s = InputScript::parse(R"({"t":1.3,"joystick":[0.0,1.0]}
{"t":1.2,"touch":"begin","x":0.5,"y":0.7}

{"t":9,"key":"space"}
{"t":9.5,"click":"nextBtn"}
{"t":10,"tap":true})",
                                "in.jsonl");
    ASSERT_TRUE(s) << s.message();
    ASSERT_EQ(s->actions().size(), 5u);
    // 1.25 lies between the touch at 1.2 and the joystick at 1.3. Taking actions in file order
    // would give the joystick first, or nothing.
    auto first = s->take(1.25);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, InputAction::Kind::Touch);
    EXPECT_EQ(first[0].phase, "begin");
    EXPECT_FLOAT_EQ(first[0].y, 0.7f);
    auto next = s->take(9.5);
    // The time limit is inclusive: the actions at 1.3 and 9 come out together with the click at
    // exactly 9.5, which leaves the tap at 10.
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[0].kind, InputAction::Kind::Joystick);
    // The second number of the joystick pair is the vertical one, so [0.0, 1.0] gives v = 1.
    EXPECT_FLOAT_EQ(next[0].v, 1.f);
    EXPECT_EQ(next[2].name, "nextBtn");
    EXPECT_EQ(s->take(100).size(), 1u);
    EXPECT_TRUE(s->empty());
}

TEST(InputScript, TakesEveryKeyTheEngineNames) {
    std::string text;
    for (const char* key :
         {"space", "escape", "enter", "tab", "backspace", "left", "right", "up", "down", "w", "a",
          "s", "d", "p", "r", "m", "pad_a", "pad_b", "pad_start"}) {
        // Each key gets a line of its own because a line holds one object. They all share the time
        // 1, so the count of 19 also shows that actions with equal times are all kept.
        text += std::string(R"({"t":1,"key":")") + key + "\"}\n";
    }
    auto s = InputScript::parse(text, "in");
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(s->actions().size(), 19u);
}

TEST(InputScript, ReportsTheFirstBadLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"{\"t\":1,\"tap\":true}\nnot json",
         "in:2:2: syntax error while parsing value - invalid literal; last read: 'no'"},
        {"\n\n{\"t\":1,\"tap\":true,\"x\":" + std::string(100000, '[') + "}",
         "in:3:534: arrays and objects nest deeper than 512 levels"},
        {R"({"t":1,"t":2,"tap":true})", "in:1:8: duplicate key \"t\" in /; only the last counts"},
        {R"({"tap":true})", "in:1: \"t\" must be a time in seconds (0 or more)"},
        {R"({"t":-1,"tap":true})", "in:1: \"t\" must be a time in seconds (0 or more)"},
        {R"({"t":1})",
         "in:1: expected exactly one of \"touch\", \"joystick\", \"key\", \"click\", \"tap\""},
        {R"({"t":1,"tap":true,"key":"space"})",
         "in:1: expected exactly one of \"touch\", \"joystick\", \"key\", \"click\", \"tap\""},
        {R"({"t":1,"touch":"press"})",
         "in:1: \"touch\" must be \"begin\", \"move\", \"end\" or \"cancel\""},
        {R"({"t":1,"touch":"begin","x":2})",
         "in:1: \"x\" must be a fraction of the screen (0 to 1)"},
        {R"({"t":1,"joystick":[0,3]})",
         "in:1: \"joystick\" must be [horizontal, vertical], each from -1 to 1"},
        {R"({"t":1,"key":"f13"})", "in:1: \"key\" must be one of space, escape, enter, tab, "
                                   "backspace, left, right, up, down, "
                                   "w, a, s, d, p, r, m, pad_a, pad_b, pad_start"},
        {R"({"t":1,"click":""})", "in:1: \"click\" must name a button of the screen"},
        {R"({"t":1,"tap":true,"speed":3})", "in:1: unexpected field \"speed\""},
        {R"([1,2])", "in:1: expected a JSON object"},
    };
    for (const auto& c : cases) {
        auto s = InputScript::parse(c.text, "in");
        EXPECT_FALSE(s) << c.text;
        EXPECT_EQ(s.message(), c.message) << c.text.substr(0, 60);
    }
}

} // namespace
