#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for. Parsing reports the first bad argument in `error`.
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

    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

} // namespace app
