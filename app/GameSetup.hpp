#pragma once

#include <memory>
#include <string>

namespace platform {
class Engine;
class PhysicsWorld;
class Window;
} // namespace platform

namespace app {

// Puts together what every run of the game needs: the engine facilities (headless twins, or
// the window's backends when a window is given) and the content's build list.
class GameSetup {
public:
    static void addSubsystems(platform::Engine& engine, platform::Window* window, bool sound);
    // Which of the game's layers pass through each other.
    static void setLayerMatrix(platform::PhysicsWorld& physics);
    // Reads content/build.json and hands the engine its scenes; false with every fault in
    // `error` when the content cannot be read. The scene of build index `ahead` (if any) is
    // read and checked at once, ready to be built when it loads.
    static bool loadContent(platform::Engine& engine, std::string& error, int ahead = -1);
};

} // namespace app
