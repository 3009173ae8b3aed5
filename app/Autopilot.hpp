#pragma once

#include "app/StageTactic.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"

#include <glm/vec2.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {
class AdScreen;
class GameObject;
class InputSystem;
} // namespace platform

class BossCrushScript;
class CageCrush;
class CrushScript;
class GameManager;
class MoveTowardsSnakeMouth;
class SnakeMovement;

namespace app {

// The built-in test player: plays a level like a person, through the same input a person has
// (a touch to start, then only stick values of the on-screen joystick, and button presses on
// the result panels). It reads the level's state to decide where to steer: it chases people
// head-on to swallow them, circles nearby while the mouth recharges, coils around giants,
// picks up keys, and keeps off blocks, spikes, hazards and the edges of the ground. While a
// full-screen ad covers the game it lets go of the stick and presses nothing, as a person
// watching the ad would (headless ads close by themselves). Everything it draws comes from its
// own generator seeded by the run's seed, so a run replays exactly.
class Autopilot {
public:
    // `ads` tells what the ad network shows; without one no ad ever covers the game.
    explicit Autopilot(std::uint64_t seed, const platform::AdScreen* ads = nullptr);
    // Called before every frame with the simulated real time.
    void update(platform::InputSystem& input, double time);
    // The level has been played to its end: the plain claim has been taken.
    bool finished() const { return finished_; }

private:
    struct Obstacle {
        glm::vec2 position{0.f};
        float radius = 0.f;
    };
    // A target of this frame as the choices read it: where it stands on the ground and whether
    // it is coiled rather than swallowed (worked out once a frame, not once per comparison).
    struct Member {
        platform::GameObject* object = nullptr;
        glm::vec2 at{0.f};
        bool giant = false;
    };
    // The components the choices read on a target. An object's components stay while the
    // engine's structure does, so they are looked up once per structure version.
    struct Parts {
        const platform::GameObject* object = nullptr;
        const CrushScript* crush = nullptr;
        const MoveTowardsSnakeMouth* pull = nullptr;
        const CageCrush* cage = nullptr;
        const BossCrushScript* totem = nullptr;
    };
    const Parts& partsOf(const platform::GameObject& target);
    void collect(const platform::Ref<platform::GameObject>& holder,
                 std::vector<platform::GameObject*>& out);

    void steer(platform::InputSystem& input, double time);
    bool handlePanels(platform::InputSystem& input, double time);
    // A keen player's moves: the tutorial watched to its end, the upgrades it can afford bought
    // before its first touch (cheapest first, one a frame), the multiplier stopped whenever it is
    // offered, and a new item taken. Each returns true when it acted (or waits) this frame.
    bool watchTutorial(double time);
    bool buyUpgrades(double time);
    bool useMultiplier(platform::InputSystem& input, double time);
    bool takeNewItem(double time);
    // The way to go: the wanted direction turned as little as needed to stay on the ground and
    // off the obstacles.
    // `reach` is how far away the goal is; the ground is not probed beyond it.
    glm::vec2 safeDirection(const glm::vec2& head, const glm::vec2& wanted, float reach) const;
    bool groundAt(const glm::vec2& point) const;
    bool groundAlong(const glm::vec2& head, const glm::vec2& dir, float reach) const;
    bool clearOfObstacles(const glm::vec2& from, const glm::vec2& dir, float length) const;
    void gatherObstacles();
    // Coiling a crowd: true while a coil runs (and `wanted` is its direction).
    bool coiling(const std::vector<Member>& members, const glm::vec2& head, double time,
                 int crowdSize, glm::vec2& wanted);
    glm::vec2 groupCentre(const std::vector<Member>& members, const glm::vec2& at, float radius,
                          int& count) const;
    // The circle to coil a giant on, for the chain as long as it is now.
    float giantCoilRadius(const platform::GameObject& giant, const SnakeMovement& snake,
                          const GameManager& gm) const;
    glm::vec2 orbit(const glm::vec2& head, const glm::vec2& centre, float radius) const;

    platform::Random random_;
    const platform::AdScreen* ads_ = nullptr;
    StageTactic stage_;
    // Where the ground is looked for: just above the head, on the layers the head stands on.
    float probeY_ = 1.f;
    int groundMask_ = 0;
    bool started_ = false;
    double lastTap_ = -10.0;
    double lastPanelAction_ = -10.0;
    bool claimed_ = false;
    // When the multiplier was stopped and when the new item was asked for (an ad then plays).
    double multiplierAt_ = -1.0;
    // When the claim panel was first seen: the needle swings a while before it is stopped.
    double claimPanelAt_ = -1.0;
    double newItemAt_ = -1.0;
    bool finished_ = false;
    float orbitSign_ = 1.f;
    std::vector<Obstacle> obstacles_;
    std::vector<platform::GameObject*> targets_;
    std::vector<Member> members_;
    std::unordered_map<const platform::GameObject*, Parts> parts_;
    std::uint64_t partsVersion_ = 0;
    glm::vec2 coilCentre_{0.f};
    double coilStart_ = 0.0;
    double coilUntil_ = -100.0;
    // Stuck detection: where the head was when last checked, and a short detour.
    glm::vec2 lastCheckPos_{0.f};
    double lastCheckTime_ = 0.0;
    double detourUntil_ = -1.0;
    glm::vec2 detour_{0.f};
};

} // namespace app
