#pragma once

#include "platform/core/Status.hpp"

#include <string>
#include <vector>

namespace app {

// What the command line asked for. Parsing fails on the first bad argument, with one line
// that says what is wrong with it.
struct Options {
    std::string command = "play"; // play | sim | save | check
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
    std::vector<std::string> rest; // arguments of save / check

    static platform::Result<Options> parse(const std::vector<std::string>& args);
    static const char* usage();

    // The frames of a headless run: --seconds over --dt, rounded. Parsing refuses runs whose
    // frames the run's frame counter cannot hold.
    long frames() const;
};

} // namespace app
