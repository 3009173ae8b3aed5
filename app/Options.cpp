#include "app/Options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

template <class T> bool parseInt(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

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
           "  coil levels\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::size_t i = 0;
    if (i < args.size() && !args[i].starts_with("--")) {
        o.command = args[i++];
        if (!oneOf(o.command, {"play", "sim", "save", "check", "levels"})) {
            error = "unknown command '" + o.command + "'";
            return std::nullopt;
        }
    }
    if (o.command == "save" || o.command == "check" || o.command == "levels") {
        o.rest.assign(args.begin() + static_cast<long>(i), args.end());
        return o;
    }
    const bool sim = o.command == "sim";
    bool haveScene = false;
    bool haveAt = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (sim && a == "--dt") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseFloat(v, o.dt) || o.dt <= 0.f || o.dt > 1.f) {
                error = "--dt needs a frame time in seconds (above 0, at most 1), not '" + v + "'";
                return std::nullopt;
            }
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
            error = "unknown option '" + a + "' for coil " + o.command;
            return std::nullopt;
        }
    }
    if (sim && !haveScene) {
        error = "coil sim needs --scene N";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && !haveAt) {
        error = "--screenshot needs --at S";
        return std::nullopt;
    }
    if (o.screenshot.empty() && haveAt) {
        error = "--at needs --screenshot FILE";
        return std::nullopt;
    }
    return o;
}

} // namespace app
