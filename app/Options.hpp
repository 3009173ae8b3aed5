#pragma once

#include "platform/core/Status.hpp"

#include <string>
#include <vector>

namespace app {

// What the command line asked for. Parsing fails on the first bad argument, with one line
// that says what is wrong with it.
struct Options {
    std::string command = "play"; // play | sim | save | check | levels
    int scene = -1;               // -1: the start scene (play) / required (sim)
    float seconds = 10.f;
    float dt = 1.f / 60.f;
    std::string inputFile;
    bool autopilot = false;
    std::string saveDir;
    unsigned long long seed = 1;
    std::string platform = "desktop";
    std::string ads = "fill";
    std::string net = "on";
    std::string screenshot;
    float screenshotAt = -1.f;
    bool summary = false;
    int windowWidth = 720;
    int windowHeight = 1280;
    bool fullscreen = false;
    std::vector<std::string> rest; // arguments of save / check / levels
    // `--help` / `-h`: print help() for `command` ("" for the whole command line) and stop.
    bool wantsHelp = false;
    // `--version`: print version() and stop.
    bool wantsVersion = false;

    static platform::Result<Options> parse(const std::vector<std::string>& args);
    // The short form shown under every message about a bad argument.
    static const char* usage();
    // What `--help` prints: every option of one command with what it does, or (for "") the
    // commands and how to learn more.
    static std::string help(const std::string& command);
    // "coil " and the project's version.
    static std::string version();

    // The frames of a headless run: --seconds over --dt, rounded. Parsing refuses runs whose
    // frames the run's frame counter cannot hold.
    long frames() const;
};

} // namespace app
