/*
 * Turns the command line into an Options value and holds the usage and help texts. parse() wraps
 * parseArgs(), which picks the command, passes the raw remainder on for save, check and levels,
 * and reads the options of play and sim one at a time, stopping at the first bad one. Rules that
 * tie options together, such as --screenshot with --at, are checked after the loop, so their order
 * on the line does not matter. frameCount() serves both the length check there and frames(), so
 * the two cannot disagree.
 */
#include "app/Options.hpp"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace app {

namespace {

// A finite decimal number, nothing before or after it.
bool parseFloat(const std::string& s, float& out) {
    // strtof skips leading blanks, so " 5" would otherwise pass. The cast is needed because
    // isspace is undefined for negative char values.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) {
        return false;
    }
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Stopping early means trailing text, as in "1.5s". The finite test refuses "inf" and "nan",
    // which strtof accepts, and "1e99", which overflows to infinity.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// The frames a run of `seconds` at frame time `dt` takes, if the frame counter can hold them.
std::optional<long> frameCount(float seconds, float dt) {
    // Rounded, not cut off: 1/60 stored as a float is slightly too large, so 10 seconds divide to
    // about 599.99997, which must count as 600 frames and not 599.
    const double frames = std::round(static_cast<double>(seconds) / static_cast<double>(dt));
    // 2^63: the first value a long cannot hold (exactly representable, unlike LONG_MAX).
    if (!(frames >= 0.0 && frames < 9223372036854775808.0)) {
        // The range is tested in negated form so that NaN ends up here as well. A dt of 0 gives
        // infinity or NaN, and converting either to long is undefined.
        return std::nullopt;
    }
    return static_cast<long>(frames);
}

// The whole string must be one number in T's range: "", " 5", "+5" and "12a" all fail. On "12a"
// out has already become 12, so callers must not use it after a false return.
template <class T> bool parseInt(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// A number as the messages print it.
std::string text(float v) {
    char buffer[32];
    // %g keeps six significant digits, so 1/60 prints as 0.0166667; the longest float in this form
    // fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// An exact comparison in which case matters, so "Play" does not match "play".
bool oneOf(const std::string& v, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed) {
        if (v == a) {
            return true;
        }
    }
    return false;
}

} // namespace

const char* Options::usage() {
    return "usage:\n"
           "  coil [play] [--scene N] [--window WxH] [--fullscreen] [--ads MODE] [--net on|off]\n"
           "  coil sim --scene N [--seconds S] [--dt D] [--input FILE] [--autopilot]\n"
           "           [--save DIR] [--seed K] [--platform desktop|android|ios]\n"
           "           [--ads fill|nofill|fail|slow|close] [--net on|off]\n"
           "           [--screenshot FILE --at S] [--summary]\n"
           "  coil save [--save DIR] dump | get KEY | set KEY int|float|string VALUE | delete KEY\n"
           "  coil check\n"
           "  coil levels\n"
           "  coil --help | COMMAND --help | --version\n";
}

std::string Options::version() {
#ifdef COIL_VERSION
    // COIL_VERSION must expand to a string, as it is appended to one.
    return std::string("coil ") + COIL_VERSION;
#else
    return "coil (version unknown)";
#endif
}

// Only play and sim have a text of their own; any other command, and the empty one left by a bare
// --help, gets the general text below.
std::string Options::help(const std::string& command) {
    if (command == "play") {
        return "usage: coil [play] [--scene N] [--window WxH] [--fullscreen] [--ads MODE]\n"
               "                  [--net on|off] [--save DIR]\n"
               "Plays the game in a window.\n"
               "  --scene N        start at build index N (default: the start scene, which goes\n"
               "                   on to the level played last)\n"
               "  --window WxH     the window's size in pixels (default 720x1280, scaled down\n"
               "                   to fit the display)\n"
               "  --fullscreen     full screen (otherwise the saved window mode)\n"
               "  --ads MODE       how the simulated ad network answers: fill (default), nofill,\n"
               "                   fail, slow or close\n"
               "  --net on|off     whether the device is online (default on)\n"
               "  --save DIR       the saved-progress folder (default $COIL_SAVE_DIR, else\n"
               "                   $XDG_DATA_HOME/coil-rush, else ~/.local/share/coil-rush)\n"
               "The log of the run is written to coil.log in the saved-progress folder.\n";
    }
    if (command == "sim") {
        return "usage: coil sim --scene N [options]\n"
               "Runs the game headless with a fixed frame time and prints the engine log.\n"
               "  --scene N          the build index to load (required)\n"
               "  --seconds S        how long to run, in simulated real time (default 10)\n"
               "  --dt D             the frame time in seconds (default 1/60)\n"
               "  --input FILE       timed actions, one JSON object a line: touch, tap,\n"
               "                     joystick, key (space, enter, escape, up, down, left,\n"
               "                     right, tab, pad_a, pad_b, pad_start, ...) and click\n"
               "  --autopilot        the built-in test player plays the level to its end\n"
               "  --save DIR         the saved-progress folder (as for coil play)\n"
               "  --seed K           the seed of every random draw (default 1)\n"
               "  --platform P       desktop (default), android or ios\n"
               "  --ads MODE         fill (default), nofill, fail, slow or close\n"
               "  --net on|off       whether the device is online (default on)\n"
               "  --screenshot FILE  write a PNG of the picture at --at S seconds (needs no\n"
               "  --at S             display)\n"
               "  --summary          print a JSON summary of the run as the last line\n";
    }
    return std::string("Coil Rush: steer a snake, swallow the crowd, coil around giants.\n") +
           usage() +
           "Commands:\n"
           "  play    the game in a window (the default)\n"
           "  sim     a headless run that prints the engine log\n"
           "  save    read and change the saved progress\n"
           "  check   validate every scene, template and asset\n"
           "  levels  print the campaign, one JSON line a scene\n"
           "Run coil COMMAND --help for the options of one command.\n";
}

namespace {

// Reads the arguments; on the first bad one, nothing and what is wrong in `error`.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        o.wantsHelp = true;
        // An empty command makes help() choose the general text instead of the page of one
        // command.
        o.command.clear();
        return o;
    }
    if (!args.empty() && args[0] == "--version") {
        o.wantsVersion = true;
        return o;
    }
    // The run length as written, for the message that refuses it.
    std::string secondsText = text(o.seconds);
    // Both texts start from the defaults and are replaced by what was typed, so a message quotes
    // the user's own spelling and not a rounded value.
    std::string dtText = text(o.dt);
    std::size_t i = 0;
    // The command is optional: "coil --scene 3" keeps the default one. A first word with a single
    // dash, such as "-x", is taken as a command and refused as unknown.
    if (i < args.size() && !args[i].starts_with("--")) {
        o.command = args[i++];
        if (!oneOf(o.command, {"play", "sim", "save", "check", "levels"})) {
            error = "unknown command '" + o.command + "'";
            return std::nullopt;
        }
    }
    // These commands get their arguments unread, so "coil levels --help" arrives there as "--help"
    // in rest.
    if (o.command == "save" || o.command == "check" || o.command == "levels") {
        o.rest.assign(args.begin() + static_cast<long>(i), args.end());
        return o;
    }
    // Help wins over whatever else is on the line, right or wrong.
    for (std::size_t k = i; k < args.size(); ++k) {
        // This pass runs before any option is read, so --help counts even where a value would
        // stand, as in "--input --help".
        if (args[k] == "--help" || args[k] == "-h") {
            o.wantsHelp = true;
            return o;
        }
    }
    // Options of just one command test this flag. The wrong command therefore falls through to the
    // unknown-option branch: --dt with play, or --window with sim. --scene, --save, --ads and
    // --net belong to both.
    const bool sim = o.command == "sim";
    // Recorded apart from the values, because a default in o looks the same as a number that was
    // typed.
    bool haveScene = false;
    bool haveAt = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it again as an option. Whatever
        // follows is taken, even with leading dashes: "--save --net" names a folder "--net".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--scene") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseInt(v, o.scene) || o.scene < 0) {
                error = "--scene needs a build index (0 or more), not '" + v + "'";
                return std::nullopt;
            }
            haveScene = true;
        } else if (a == "--fullscreen" && !sim) {
            o.fullscreen = true;
        } else if (a == "--window" && !sim) {
            if (!value(v)) {
                return std::nullopt;
            }
            auto x = v.find('x');
            // For "720x1280" the x is at 3, giving 720 and 1280. A missing x is caught before the
            // substr calls, "720x" fails on its empty height and "720x1280x2" on the text left
            // over. Both sides may be 64 to 16384 inclusive.
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.windowWidth) ||
                !parseInt(v.substr(x + 1), o.windowHeight) || o.windowWidth < 64 ||
                o.windowHeight < 64 || o.windowWidth > 16384 || o.windowHeight > 16384) {
                error = "--window needs WIDTHxHEIGHT (e.g. 720x1280), not '" + v + "'";
                return std::nullopt;
            }
        } else if (sim && a == "--seconds") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseFloat(v, o.seconds) || o.seconds < 0.f) {
                error = "--seconds needs a number of seconds (0 or more), not '" + v + "'";
                return std::nullopt;
            }
            secondsText = v;
        } else if (sim && a == "--dt") {
            if (!value(v)) {
                return std::nullopt;
            }
            // Zero has to be refused here because the frame count divides by dt.
            if (!parseFloat(v, o.dt) || o.dt <= 0.f || o.dt > 1.f) {
                error = "--dt needs a frame time in seconds (above 0, at most 1), not '" + v + "'";
                return std::nullopt;
            }
            dtText = v;
        } else if (sim && a == "--input") {
            if (!value(o.inputFile)) {
                return std::nullopt;
            }
        } else if (sim && a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--save") {
            if (!value(o.saveDir)) {
                return std::nullopt;
            }
            // An empty argument, as from an unset shell variable in quotes, is refused instead of
            // being stored as the folder.
            if (o.saveDir.empty()) {
                error = "--save needs a folder";
                return std::nullopt;
            }
        } else if (sim && a == "--seed") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseInt(v, o.seed)) {
                error = "--seed needs a whole number (0 or more), not '" + v + "'";
                return std::nullopt;
            }
        } else if (sim && a == "--platform") {
            if (!value(o.platform)) {
                return std::nullopt;
            }
            if (!oneOf(o.platform, {"desktop", "android", "ios"})) {
                error = "--platform must be desktop, android or ios, not '" + o.platform + "'";
                return std::nullopt;
            }
        } else if (a == "--ads") {
            if (!value(o.ads)) {
                return std::nullopt;
            }
            if (!oneOf(o.ads, {"fill", "nofill", "fail", "slow", "close"})) {
                error = "--ads must be fill, nofill, fail, slow or close, not '" + o.ads + "'";
                return std::nullopt;
            }
        } else if (a == "--net") {
            if (!value(o.net)) {
                return std::nullopt;
            }
            if (!oneOf(o.net, {"on", "off"})) {
                error = "--net must be on or off, not '" + o.net + "'";
                return std::nullopt;
            }
        } else if (sim && a == "--screenshot") {
            if (!value(o.screenshot)) {
                return std::nullopt;
            }
        } else if (sim && a == "--at") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseFloat(v, o.screenshotAt) || o.screenshotAt < 0.f) {
                error = "--at needs a time in seconds (0 or more), not '" + v + "'";
                return std::nullopt;
            }
            haveAt = true;
        } else if (sim && a == "--summary") {
            o.summary = true;
        } else {
            // Also reached by a stray word without dashes, since nothing but options may follow
            // play or sim.
            error = "unknown option '" + a + "' for coil " + o.command;
            return std::nullopt;
        }
    }
    // Can only be judged after the loop, as --scene may stand anywhere on the line.
    if (sim && !haveScene) {
        error = "coil sim needs --scene N";
        return std::nullopt;
    }
    // The two options are valid only as a pair. An empty --screenshot value counts as not given,
    // so together with --at it ends in the second message.
    if (!o.screenshot.empty() && !haveAt) {
        error = "--screenshot needs --at S";
        return std::nullopt;
    }
    if (o.screenshot.empty() && haveAt) {
        error = "--at needs --screenshot FILE";
        return std::nullopt;
    }
    // Refuses a length before a run starts with it: 10 seconds at a dt of 1e-30 would be 1e31
    // frames, while a 64-bit long ends near 9.2e18.
    if (sim && !frameCount(o.seconds, o.dt)) {
        error = "--seconds " + secondsText + " at --dt " + dtText +
                " is more frames than a run can count (at most " + std::to_string(LONG_MAX) + ")";
        return std::nullopt;
    }
    // The end itself is allowed: with --seconds 10, --at 10 passes and --at 10.5 is refused.
    if (haveAt && o.screenshotAt > o.seconds) {
        error = "--at " + text(o.screenshotAt) + " comes after the end of the run (--seconds " +
                secondsText + ")";
        return std::nullopt;
    }
    return o;
}

} // namespace

platform::Result<Options> Options::parse(const std::vector<std::string>& args) {
    std::string error;
    std::optional<Options> o = parseArgs(args, error);
    if (!o) {
        return platform::Status::Fail(error);
    }
    // Moved out of the optional, so the strings and the argument list are not copied.
    return std::move(*o);
}

// A length that cannot be counted becomes 0 frames. parse() already refuses such a pair for sim,
// so the fallback matters for an Options whose fields were set in another way.
long Options::frames() const {
    return frameCount(seconds, dt).value_or(0);
}

} // namespace app
