#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Scene;
} // namespace platform

namespace app {

// What one scene of the campaign holds, read from its objects as built (before any hook runs).
struct LevelKinds {
    // In the order of kNames; "plain" when the scene holds none of them, "start" for build
    // index 0.
    std::vector<std::string> kinds;
    // The targets the level starts with: the children of the target holder and of the three
    // target groups.
    int targets = 0;
    // The countdown's seconds, when the level has one.
    std::optional<float> timeLimit;

    static LevelKinds of(const platform::Scene& scene);
    // Every kind, in the order they are listed.
    static const std::vector<std::string>& names();
};

} // namespace app
