#pragma once

#include "level/GameLayers.hpp"
#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace platform {
class Joystick;
class Renderer;
class Rigidbody;
} // namespace platform

class GameManager;

// The snake head: waits for the first touch, steers the head with the on-screen joystick,
// checks the ground and fails the level on a fall; owns the body segment list and the tail
// blink; sorts everything the head touches by tag.
class SnakeMovement : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SnakeMovement>& t);
    static inline platform::Ref<SnakeMovement> instance;

    platform::Ref<platform::Joystick> joyStick;
    std::vector<platform::Ref<platform::GameObject>> snakeBodyParts;
    int groundLayer = GameLayers::GroundMask;
    platform::Ref<platform::GameObject> _groundCheckObj;
    bool isAbilitiesDisabled = false;
    bool isGrounded = false;
    float h = 0.f;
    float v = 0.f;
    int _start = 0;
    platform::Ref<platform::Rigidbody> _rb;
    bool _isStatusCheck = false;
    platform::Ref<platform::Renderer> tailBlink;
    bool _tutorialEnabled = false;
    platform::ObjectTemplate hitEffect;
    bool isResisting = false;
    glm::vec3 shrinkPos{0.f};
    platform::Ref<platform::GameObject> rotationObj;
    glm::vec3 dirRefValue{0.f};
    bool _isDead = false;

    void Move();
    void BlinkTail();
    platform::Routine WaitTime(float seconds);
    platform::Routine FailCheck(float seconds);
    void UpgradePanelOff();
    // Contacts.
    void Victory();
    void FinalPop();
    void StartSnake();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::GameObject& other) override;

    // Where a revive sets the head down: on the ground the head last stood on, a little way
    // back along its track from the edge it left (the newest place it was grounded when the
    // track is shorter). False before the head has ever been grounded.
    bool ReviveGround(glm::vec3& at) const;

private:
    void BeginPlay();
    void JoinLevel(GameManager& gm);
    // Notes the head's place while it has ground under it, a few times a second.
    void RememberGround();
    // The level goes on after a revive: the snake stands again on its last ground, at rest, and
    // may fail again.
    void StandUpAgain();

    // The last grounded places of the head, newest at _groundNewest, one every kGroundEvery
    // seconds of game time.
    static constexpr std::size_t kGroundTrail = 24;
    std::array<glm::vec3, kGroundTrail> _groundTrail{};
    std::size_t _groundCount = 0;
    std::size_t _groundNewest = 0;
    float _groundClock = 0.f;

    LevelLink _level;
};
