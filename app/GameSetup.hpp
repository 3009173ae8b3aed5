#pragma once

#include <string>

namespace platform {
class Engine;
}

namespace app {

// Puts together what every run of the game needs: the engine facilities (headless twins or the
// window's backends) and the content's build list.
class GameSetup {
public:
    static void addSubsystems(platform::Engine& engine, bool window);
    // Reads content/build.json and hands the engine its scenes; false with a message when the
    // content cannot be read.
    static bool loadContent(platform::Engine& engine, std::string& error);
};

} // namespace app
