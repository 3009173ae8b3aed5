#pragma once

#include "level/GameLayers.hpp"
#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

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

private:
    void BeginPlay();
    void JoinLevel(GameManager& gm);

    LevelLink _level;
};
