#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace platform {
class GameObject;
} // namespace platform

namespace app {

// What the built-in test player knows of the level's actors beyond the crowd: the boss and its
// minions, cages and stationary targets to coil, the gift box to pick up, and what to keep away
// from (the hammer's ground marker, the enemy snake's head and where it is about to be, the
// sweep of a swinging log). It only reads the level; the player steers by it.
class ActorTactics {
public:
    // The boss level's own victory has begun (every minion is gone).
    static bool victoryStarted();
    // Appends the targets the crowd holders do not hold: the minions while they run free, the
    // boss while it fights, and the gift cages still closed.
    static void addTargets(std::vector<platform::GameObject*>& members);
    // A target the body has to coil (a cage, a stationary target, the boss): never swallowed.
    static bool coilOnly(const platform::GameObject& target);
    // A target without a crowd member's behaviour (a cage, a stationary target) still standing.
    static bool standingTarget(const platform::GameObject& target);
    // How near the body must come to close a side of such a target.
    static float closingDistance(const platform::GameObject& target, float otherwise);
    // Circles to keep out of, as (x, z, radius).
    static void addObstacles(std::vector<glm::vec3>& out);
    // The nearest pickup worth steering into (the gift box), or null.
    static platform::GameObject* pickup(const glm::vec2& head);
};

} // namespace app
