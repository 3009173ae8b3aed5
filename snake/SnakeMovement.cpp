/*
 * Runs the snake's head, from the tap that begins play to the contacts that win or fail a level.
 * Update looks for that tap and casts the ground ray; FixedUpdate calls Move, which relies on the
 * resulting grounded flag to steer, circle a pole or start the fail timer. JoinLevel subscribes to
 * the level's events, through which steering is switched, segments collapse and a revive is
 * carried out. Segments move themselves in FollowObject, while this code enables, marks or shifts
 * them. Each contact is offered to FinishContacts first and handled here only if that declines it.
 */
#include "snake/SnakeMovement.hpp"

#include "actors/DiamondScript.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "level/SaveKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/Joystick.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Tutorial.hpp"
#include "screens/Ui.hpp"
#include "snake/FinishContacts.hpp"
#include "snake/FollowObject.hpp"
#include "snake/ShrinkCheck.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

COIL_REGISTER_COMPONENT(SnakeMovement)

void SnakeMovement::Reflect(platform::TypeBuilder<SnakeMovement>& t) {
    t.field("joyStick", &SnakeMovement::joyStick)
        .field("snakeBodyParts", &SnakeMovement::snakeBodyParts)
        .field("groundLayer", &SnakeMovement::groundLayer)
        .field("_groundCheckObj", &SnakeMovement::_groundCheckObj)
        .field("isAbilitiesDisabled", &SnakeMovement::isAbilitiesDisabled)
        .field("isGrounded", &SnakeMovement::isGrounded)
        .field("h", &SnakeMovement::h, platform::FieldRange::between(-1, 1))
        .field("v", &SnakeMovement::v, platform::FieldRange::between(-1, 1))
        .field("_start", &SnakeMovement::_start, platform::FieldRange::between(0, 1))
        .field("_rb", &SnakeMovement::_rb)
        .field("_isStatusCheck", &SnakeMovement::_isStatusCheck)
        .field("tailBlink", &SnakeMovement::tailBlink)
        .field("_tutorialEnabled", &SnakeMovement::_tutorialEnabled)
        .field("hitEffect", &SnakeMovement::hitEffect)
        .field("isResisting", &SnakeMovement::isResisting)
        .field("shrinkPos", &SnakeMovement::shrinkPos)
        .field("rotationObj", &SnakeMovement::rotationObj)
        .field("dirRefValue", &SnakeMovement::dirRefValue)
        .field("_isDead", &SnakeMovement::_isDead)
        .method("Move", &SnakeMovement::Move)
        .method("BlinkTail", &SnakeMovement::BlinkTail)
        .method("UpgradePanelOff", &SnakeMovement::UpgradePanelOff)
        .method("Victory", &SnakeMovement::Victory)
        .method("FinalPop", &SnakeMovement::FinalPop)
        .method("StartSnake", &SnakeMovement::StartSnake);
}

namespace {

constexpr float kGroundRayLength = 5.f;
constexpr float kFallGrace = 0.5f;
constexpr float kTailBlinkSeconds = 3.f;
// At a 0.02 s step this is 7 degrees, or a full circle in a little over a second.
constexpr float kCircleDegreesPerSecond = 350.f;
constexpr float kBlockPush = 250000.f;
// The head's track on the ground: a place every tenth of a second; a revive sets the head down
// this far back along it from where it left the ground, clear of the edge or the hazard.
constexpr float kGroundEvery = 0.1f;
constexpr float kReviveBack = 1.5f;

GameManager* gameManager() {
    return GameManager::Instance.get();
}

// Turns the object about `axis` through `point`, position and orientation alike.
void rotateAround(platform::GameObject& object, const glm::vec3& point, const glm::vec3& axis,
                  float degrees) {
    // Normalizing a zero axis would divide by zero and put NaN into the transform. The limit
    // applies to the squared length, so it catches axes shorter than a millionth.
    if (glm::dot(axis, axis) < 1e-12f) {
        return;
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Only the offset from the point is turned, which keeps the distance to it. Renormalizing the
    // rotation stops rounding errors from building up over many small turns.
    object.setPositionAndRotation(point + turn * (object.position() - point),
                                  glm::normalize(turn * object.rotation()));
}

// Switches the label's parent rather than the label, so whatever else sits under that parent
// appears and disappears with it.
void showParent(const platform::Ref<platform::Text>& label, bool show) {
    if (platform::Text* text = label.get()) {
        if (platform::GameObject* parent = text->gameObject().parent()) {
            parent->SetActive(show);
        }
    }
}

void setLabel(const platform::Ref<platform::Text>& label, const std::string& value) {
    if (platform::Text* text = label.get()) {
        text->text = value;
    }
}

// The skin's hit splash, moved to where the snake was hit.
void playSplash(const glm::vec3& at) {
    GameManager* gm = gameManager();
    platform::ParticleSystem* splash = gm ? gm->hitEffect.get() : nullptr;
    if (!splash) {
        return;
    }
    splash->gameObject().setPosition(at);
    splash->Play();
}

void spawnPickupEffect(const glm::vec3& at) {
    if (GameManager* gm = gameManager()) {
        platform::Instantiate(gm->foodEatPrefab, at);
    }
}

template <class Fn> void audio(Fn&& cue) {
    if (AudioManager* a = AudioManager::Instance.get()) {
        cue(*a);
    }
}

} // namespace

void SnakeMovement::Awake() {
    instance = this;
    _level.open([this](GameManager& gm) { JoinLevel(gm); });
}

// The level switches the head's steering, blinks its tail and collapses its segments through
// its events, and reaches the segment list through the body this head hands it.
void SnakeMovement::JoinLevel(GameManager& gm) {
    const bool isHead = gm.snakeHead.get() == &gameObject();
    // The head always hands over its segments; another object does so only while the level has no
    // body yet.
    if (isHead || !gm.SnakeBody()) {
        gm.SetSnakeBody(*this, snakeBodyParts);
        _level.hold(
            gm.events.segmentCollapsed.subscribe([](platform::GameObject& segment, bool collapsed) {
                if (auto* follow = segment.GetComponent<FollowObject>()) {
                    follow->isHitByBlock = collapsed;
                }
            }));
    }
    if (isHead) {
        _level.hold(gm.events.steeringSwitched.subscribe([this](bool on) { setEnabled(on); }));
        _level.hold(gm.events.tailBlinked.subscribe([this] { BlinkTail(); }));
        _level.hold(gm.events.revived.subscribe([this] { StandUpAgain(); }));
        _level.hold(gm.events.climbBegun.subscribe([this] {
            for (const auto& part : snakeBodyParts) {
                if (FollowObject* follow = part ? part->GetComponent<FollowObject>() : nullptr) {
                    follow->isClimbing = true;
                }
            }
        }));
    }
}

// Hides the joystick until play begins and settles which object the ground ray starts from and
// which rigidbody is steered.
void SnakeMovement::Start() {
    if (platform::Renderer* tail = tailBlink.get()) {
        tail->setEnabled(false);
    }
    if (platform::GameObject* tagged = platform::FindWithTag(GameTags::JoyStick)) {
        platform::Joystick* stick = tagged->GetComponent<platform::Joystick>();
        if (!stick) {
            stick = tagged->GetComponentInChildren<platform::Joystick>(true);
        }
        if (stick) {
            // When the search finds nothing, a joystick assigned beforehand stays in use.
            joyStick = stick;
        }
    }
    if (platform::Joystick* stick = joyStick.get()) {
        stick->gameObject().SetActive(false);
    }
    GameManager* gm = gameManager();
    _groundCheckObj = gm && gm->snakeHead ? gm->snakeHead.get() : &gameObject();
    platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
    if (!body && gm && gm->snakeHead) {
        // A component without a rigidbody of its own steers the one on the manager's head.
        body = gm->snakeHead->GetComponent<platform::Rigidbody>();
    }
    _rb = body;
}

void SnakeMovement::Update() {
    // Despite its name, this flag being false means that play has not begun; BeginPlay sets it to
    // true.
    if (!isAbilitiesDisabled) {
        bool begin = false;
        if (platform::Input::touchCount() > 0) {
            const platform::Touch touch = platform::Input::GetTouch(0);
            // Only the frame in which the finger lands counts, and not over a UI element, so
            // pressing a button does not start the level.
            begin = touch.phase == platform::TouchPhase::Began &&
                    !platform::EventSystem::IsPointerOverGameObject(touch.fingerId);
        }
        // Phones have no mouse; on the desktop a click starts play like a tap.
        if (!begin && platform::Application::platform() == platform::RuntimePlatform::LinuxPlayer &&
            platform::Input::GetMouseButtonDown(0) &&
            !platform::EventSystem::IsPointerOverGameObject()) {
            begin = true;
        }
        if (begin) {
            BeginPlay();
        }
    }

    platform::GameObject* origin = _groundCheckObj ? _groundCheckObj.get() : &gameObject();
    // The direction is taken from the object's own frame, so the ray leans with the head when it
    // is tilted.
    const glm::vec3 down = gameObject().TransformDirection({0.f, -1.f, 0.f});
    isGrounded =
        platform::Physics::Raycast(origin->position(), down, kGroundRayLength, groundLayer);
    if (isGrounded) {
        RememberGround();
    }
    // A held snake counts as grounded, which keeps Move from starting the fail timer. This comes
    // after RememberGround so that a forced value never records a place without ground below.
    if (GameManager* gm = gameManager(); gm && gm->stopSnake) {
        isGrounded = true;
    }
}

void SnakeMovement::RememberGround() {
    // The track stops where the level failed: that is where a revive looks back from.
    if (const GameManager* gm = gameManager();
        gm && (gm->isLevelFailed || gm->_isDefeatScheduled)) {
        return;
    }
    const glm::vec3 here = gameObject().position();
    // The clock runs only while the head is grounded, because Update calls this only then.
    _groundClock -= platform::Time::deltaTime();
    // The first call opens an entry whatever the clock says. Once the trail is full the count
    // stays at its limit and the index wraps round, overwriting the oldest place.
    if (_groundCount == 0 || _groundClock <= 0.f) {
        _groundNewest = (_groundNewest + 1) % kGroundTrail;
        _groundCount = std::min(_groundCount + 1, kGroundTrail);
        _groundClock = kGroundEvery;
    }
    // The newest entry follows the head for as long as it is grounded.
    _groundTrail[_groundNewest] = here;
}

// Walks the track from the newest place backwards and picks the first one that still has ground
// and lies at least 1.5 units from the edge. With places 0.6, 1.2 and 1.8 units back the third is
// taken, as 1.44 is below 2.25 and 3.24 is not. Returns false, leaving the output unset, when no
// ground was ever recorded.
bool SnakeMovement::ReviveGround(glm::vec3& at) const {
    if (_groundCount == 0) {
        return false;
    }
    const glm::vec3 edge = _groundTrail[_groundNewest];
    const glm::vec3 down{0.f, -1.f, 0.f};
    auto entry = [this](std::size_t back) {
        // Adding the trail length before subtracting keeps the unsigned index from going below
        // zero. With ten slots, newest 1 and back 3 this gives 8.
        return _groundTrail[(_groundNewest + kGroundTrail - back) % kGroundTrail];
    };
    // The ground may have gone since (a bridge, a platform): only a place still over ground.
    auto grounded = [&](const glm::vec3& p) {
        return platform::Physics::Raycast(p, down, kGroundRayLength, groundLayer);
    };
    std::size_t farthest = 0;
    for (std::size_t back = 1; back < _groundCount; ++back) {
        const glm::vec3 p = entry(back);
        if (!grounded(p)) {
            // A place that has lost its ground is skipped, but older ones are still tried.
            continue;
        }
        farthest = back;
        const glm::vec3 d = p - edge;
        // Height is left out, so a slope or a drop does not count towards the distance.
        if (d.x * d.x + d.z * d.z >= kReviveBack * kReviveBack) {
            at = p;
            return true;
        }
    }
    // No place was far enough away: take the oldest one still over ground, or the newest entry if
    // none passed the test.
    at = entry(farthest);
    return true;
}

void SnakeMovement::StandUpAgain() {
    glm::vec3 at;
    if (ReviveGround(at)) {
        // The whole snake moves with the head, so the body keeps its shape behind it.
        const glm::vec3 shift = at - gameObject().position();
        // The shift has to be taken before this move; afterwards it would be zero and the body
        // would stay behind.
        gameObject().setPosition(at);
        for (const auto& part : snakeBodyParts) {
            if (platform::GameObject* segment = part.get()) {
                segment->setPosition(segment->position() + shift);
                if (auto* follow = segment->GetComponent<FollowObject>()) {
                    // Smoothing speed left from before the revive would otherwise carry the
                    // segment off its new place.
                    follow->_velocity = glm::vec3(0.f);
                }
            }
        }
    }
    if (platform::Rigidbody* body = _rb.get()) {
        // Clears the motion of the fall, which would go on from the new place.
        body->setVelocity(glm::vec3(0.f));
        body->setAngularVelocity(glm::vec3(0.f));
    }
    h = 0.f;
    v = 0.f;
    // Failing again is possible: a new fall check, a new enemy-snake hit.
    _isStatusCheck = false;
    _isDead = false;
    // Assumed until the next ground ray, so that a Move running before it does not start a new
    // fail timer.
    isGrounded = true;
    // The level may have switched steering off through its event, and this switches it back on.
    setEnabled(true);
}

// Turns the waiting screen into play: level counters replace the totals, the upgrade panel closes,
// the joystick appears and the head's rigidbody is constrained. Runs once per start, since its
// last line closes the tap check in Update.
void SnakeMovement::BeginPlay() {
    if (Ui* ui = Ui::instance.get()) {
        showParent(ui->totalDiamond, false);
        showParent(ui->totalGold, false);
        showParent(ui->goldText, true);
        showParent(ui->diamondText, true);
    }
    audio([](AudioManager& a) { a.HitSound(); });
    if (Ui* ui = Ui::instance.get()) {
        if (platform::Animator* panel = ui->upgradePanelAnimator.get()) {
            panel->SetBool("isClose", true);
        }
    }
    // The panel object stays active for two more seconds, which leaves its animator time to play
    // the closing.
    Invoke("UpgradePanelOff", 2.f);
    if (platform::Joystick* stick = joyStick.get()) {
        stick->gameObject().SetActive(true);
    }
    GameManager* gm = gameManager();
    if (gm) {
        gm->SnakePhysicsOff();
    }
    platform::Rigidbody* head = nullptr;
    if (gm && gm->snakeHead) {
        head = gm->snakeHead->GetComponent<platform::Rigidbody>();
    }
    if (!head) {
        head = _rb.get();
    }
    if (head) {
        // With these constraints physics can move the head along x and z but can neither turn it
        // nor change its height.
        head->setConstraints(platform::RigidbodyConstraints::FreezePositionY |
                             platform::RigidbodyConstraints::FreezeRotation);
    }
    // This also opens FixedUpdate, so movement starts only after the setup above.
    isAbilitiesDisabled = true;
}

void SnakeMovement::FixedUpdate() {
    if (!isAbilitiesDisabled) {
        return;
    }
    // The tutorial gate: while the level's tutorial is open the stick is off and the head
    // stays; the first step after it closes gives the stick back, once. Without a tutorial it
    // is passed every step.
    if (!_tutorialEnabled) {
        if (const Tutorial* tutorial = Tutorial::instance.get()) {
            platform::Joystick* stick = joyStick.get();
            if (tutorial->istutorialOn) {
                if (stick) {
                    stick->setEnabled(false);
                }
                return;
            }
            if (stick) {
                stick->setEnabled(true);
            }
            _tutorialEnabled = true;
        }
    }
    Move();
}

// One movement step. The checks are ordered by priority: disabled controls or victory, then
// missing ground, then circling, and steering only if none of these returned.
void SnakeMovement::Move() {
    GameManager* gm = gameManager();
    if (gm && (gm->iscontrollsDisabled || gm->isVictory)) {
        return;
    }
    if (!isGrounded) {
        if (!_isStatusCheck) {
            // Move runs every step, so without this latch a half-second fall at 0.02 s steps would
            // start about 25 timers. StandUpAgain releases it.
            _isStatusCheck = true;
            StartCoroutine(FailCheck(kFallGrace));
        }
        // Leaves the velocity alone, so the head keeps the motion it had when the ground ended.
        return;
    }

    platform::Joystick* stick = joyStick.get();
    h = stick ? stick->Horizontal() : 0.f;
    v = stick ? stick->Vertical() : 0.f;
    if (gm && gm->stopSnake) {
        h = 0.f;
        v = 0.f;
    }

    // A first push only left or backwards moves the head but leaves the body lying.
    if (_start == 0 && (h > 0.f || v > 0.f)) {
        for (const auto& part : snakeBodyParts) {
            if (!part) {
                continue;
            }
            if (FollowObject* follow = part->GetComponent<FollowObject>()) {
                follow->setEnabled(true);
            }
        }
        // Marks the body as awake, so the segments are not enabled again on every step.
        _start = 1;
    }

    const float dt = platform::Time::deltaTime();
    // Circling takes the place of steering: the speed the head came in with would carry it off
    // the circle (and, on a frictionless body, away from the pole for good).
    auto circle = [&](const platform::GameObject& centre) {
        rotateAround(gameObject(), centre.position(), gameObject().up(),
                     kCircleDegreesPerSecond * dt);
        if (platform::Rigidbody* body = _rb.get()) {
            const glm::vec3 current = body->velocity();
            body->setVelocity({0.f, current.y, 0.f});
        }
    };
    if (gm && gm->isLadderAvailable && gm->isLadderRotation) {
        if (platform::GameObject* pole = gm->ladderObject.get()) {
            circle(*pole);
        }
        // Returns even when the pole is gone, so the stick does not steer while the ladder turn is
        // on.
        return;
    }
    // The stand is circled in two ways: with the diamond collected the turn replaces steering,
    // while on a giant-crush finish it is added to steering.
    if (const DiamondScript* end = DiamondScript::instance.get(); end && end->isRotating && gm) {
        platform::GameObject* stand = end->diamondStand.get();
        if (gm->isDiammondCollect) {
            if (stand) {
                circle(*stand);
            }
            return;
        }
        if (gm->isFinishLineEnabled && gm->isGiantCrush) {
            if (end->isStoppedByFigure) {
                // FollowObject tests the same flag, so head and body come to rest together.
                return;
            }
            if (stand) {
                // Steering carries on after the turn and sets the speed itself.
                rotateAround(gameObject(), stand->position(), gameObject().up(),
                             kCircleDegreesPerSecond * dt);
            }
        }
    }

    if (h != 0.f || v != 0.f) {
        // Keeps the last direction pushed, so the model goes on facing that way when the stick is
        // released.
        dirRefValue = {h, 0.f, v};
    }
    // A zero vector gives no direction to look in, which is the case until the first push.
    if (glm::dot(dirRefValue, dirRefValue) >= 1e-10f) {
        if (platform::GameObject* model = rotationObj.get()) {
            model->setRotation(platform::lookRotation(dirRefValue, {0.f, 1.f, 0.f}));
        }
    }

    glm::vec3 dir{h, 0.f, v};
    const float len = glm::length(dir);
    // Stick travel affects direction only: h 0.3 and v 0.4 have length 0.5 and become 0.6 and 0.8,
    // which is full speed. The limit avoids dividing by zero when the stick is at rest.
    dir = len > 0.00001f ? dir / len : glm::vec3(0.f);
    const float speed = gm ? gm->snakeHeadFollowSpeed : 0.f;
    if (platform::Rigidbody* body = _rb.get()) {
        const glm::vec3 current = body->velocity();
        // Vertical speed is passed through, so steering does not override what physics does along
        // y.
        body->setVelocity({dir.x * speed, current.y, dir.z * speed});
    }
}

platform::Routine SnakeMovement::FailCheck(float seconds) {
    if (isGrounded) {
        co_return;
    }
    co_await platform::wait_seconds(seconds);
    // Landing again during the grace time does not save the level.
    if (GameManager* gm = gameManager()) {
        // RememberGround stops recording on this flag, so the track keeps the places a revive
        // looks for.
        gm->isLevelFailed = true;
    }
}

void SnakeMovement::BlinkTail() {
    if (platform::Renderer* tail = tailBlink.get()) {
        tail->setEnabled(true);
    }
    StartCoroutine(WaitTime(kTailBlinkSeconds));
}

platform::Routine SnakeMovement::WaitTime(float seconds) {
    co_await platform::wait_seconds(seconds);
    if (platform::Renderer* tail = tailBlink.get()) {
        tail->setEnabled(false);
    }
}

void SnakeMovement::UpgradePanelOff() {
    if (Ui* ui = Ui::instance.get()) {
        if (platform::GameObject* panel = ui->upgradePanel.get()) {
            panel->SetActive(false);
        }
    }
}

void SnakeMovement::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    if (!other) {
        return;
    }
    if (FinishContacts::Collision(*this, *other)) {
        return;
    }
    GameManager* gm = gameManager();
    Ui* ui = Ui::instance.get();
    const glm::vec3 headPos = gameObject().position();

    if (other->CompareTag(GameTags::EnemySnakeHead)) {
        if (_isDead) {
            // Further touches after the first hit are ignored until a revive clears the flag.
            return;
        }
        if (gm) {
            gm->DamageMatChange();
            gm->isLevelFailed = true;
        }
        _isDead = true;
        if (ui) {
            setLabel(ui->fellDownText, "You are hit");
        }
        platform::Instantiate(hitEffect, headPos);
    } else if (other->CompareTag(GameTags::block)) {
        // Where hits cost no length, a block is an ordinary obstacle and stays in place.
        if (!gm || !gm->isSizeDecreaseByHit) {
            return;
        }
        playSplash(headPos);
        gm->SizeDecreaseByTargets();
        platform::Instantiate(hitEffect, headPos);
        glm::vec3 away = headPos - other->position();
        const float len = glm::length(away);
        // Unit vector from the block to the head, or zero if they share a position. An offset of
        // (3, 0, 4) becomes (0.6, 0, 0.8), so the force does not depend on the distance.
        away = len > 0.00001f ? away / len : glm::vec3(0.f);
        if (platform::Rigidbody* body = _rb.get()) {
            body->AddForce(away * kBlockPush);
        }
        // Holds the stick input at zero until StartSnake clears it a second later.
        gm->stopSnake = true;
        gm->DamageMatChange();
        Invoke("StartSnake", 1.f);
        // The block disappears after one hit, so it cannot cost length twice.
        other->SetActive(false);
    } else if (other->CompareTag(GameTags::Enemy)) {
        audio([](AudioManager& a) { a.TargetDeath(); });
        playSplash(headPos);
        if (gm) {
            // A solid object with this tag ends the level, whereas a trigger with the same tag
            // only takes length in OnTriggerEnter.
            gm->isLevelEnd = true;
            gm->isLevelFailed = true;
        }
        if (ui) {
            setLabel(ui->fellDownText, "You hit the Spikes");
        }
    } else if (other->CompareTag(GameTags::Gold)) {
        audio([](AudioManager& a) { a.Button(); });
        spawnPickupEffect(headPos);
        // The gold itself was paid when it was drawn in; the contact only shows the count.
        if (gm && ui) {
            setLabel(ui->goldText, std::to_string(gm->CurrentLevelGold()));
        }
        platform::Destroy(*other);
    } else if (other->CompareTag(GameTags::Diamond)) {
        audio([](AudioManager& a) { a.Button(); });
        spawnPickupEffect(headPos);
        if (gm) {
            // These come on top of the one diamond paid when MoveTowardsSnakeMouth draws the item
            // in.
            gm->CurrentLevelDiamond(gm->CurrentLevelDiamond() + 2);
        }
        platform::Destroy(*other);
    }
}

void SnakeMovement::OnTriggerEnter(platform::GameObject& other) {
    if (FinishContacts::Trigger(*this, other)) {
        return;
    }
    GameManager* gm = gameManager();
    Ui* ui = Ui::instance.get();
    const glm::vec3 headPos = gameObject().position();

    if (other.CompareTag(GameTags::Enemy)) {
        // The head takes every hazard hit; the body's one-second shield does not cover it.
        audio([](AudioManager& a) { a.TargetDeath(); });
        playSplash(headPos);
        if (gm) {
            gm->SizeDecreaseByTargets();
        }
    } else if (other.CompareTag(GameTags::Finish)) {
        if (!gm || !gm->isFinishLineEnabled || gm->isGiantCrush) {
            return;
        }
        platform::GameObject* holder = gm->targetHolder.get();
        // Targets still under the holder keep the finish closed; a missing holder counts as none
        // left.
        if (holder && holder->childCount() > 0) {
            return;
        }
        if (ui) {
            if (platform::GameObject* confetti = ui->confettiEffect.get()) {
                confetti->SetActive(true);
            }
        }
        audio([](AudioManager& a) { a.Blast(); });
        // The delay leaves the confetti and the sound two seconds before the level is closed as
        // won.
        Invoke("Victory", 2.f);
    } else if (other.CompareTag(GameTags::Shrink)) {
        shrinkPos = other.position();
        const ShrinkCheck* zone = other.GetComponent<ShrinkCheck>();
        // The number is an exclusive end, cut to the size of the body. With ten segments, an id of
        // 6 marks indices 2 to 5 and an id of 20 marks 2 to 9; a trigger without the component
        // gives 0 and marks none.
        const int end = zone ? std::min<int>(zone->id, static_cast<int>(snakeBodyParts.size())) : 0;
        // The two segments behind the head are never pulled.
        for (int p = 2; p < end; ++p) {
            platform::GameObject* segment = snakeBodyParts[static_cast<std::size_t>(p)].get();
            platform::GameObject* first = segment ? segment->child(0) : nullptr;
            if (ShrinkCheck* mark = first ? first->GetComponent<ShrinkCheck>() : nullptr) {
                // FollowObject picks the mark up in its own Update, pulls the segment towards
                // shrinkPos and clears the mark after a delay.
                mark->isShrink = true;
            }
        }
    } else if (other.CompareTag(GameTags::Key)) {
        audio([](AudioManager& a) { a.FruitEat(); });
        spawnPickupEffect(headPos);
        if (gm) {
            // Keys stop at three; a further key is still consumed but leaves the count as it is.
            gm->totalKey = std::min(gm->totalKey + 1, 3);
            if (ui) {
                setLabel(ui->keyText, std::to_string(gm->totalKey));
            }
            // Saved at the moment of pickup, whether or not there is a screen to show the count.
            SaveKeys::totalKey.Set(gm->totalKey);
        }
        platform::Destroy(other);
    }
}

// Exists so that Invoke can reach the manager's victory by name after the finish delay.
void SnakeMovement::Victory() {
    if (GameManager* gm = gameManager()) {
        gm->Victory();
    }
}

void SnakeMovement::FinalPop() {
    FinishContacts::FinalPop();
}

// Releases the hold set by a block hit. From then on the ground ray alone decides again whether
// the head is grounded.
void SnakeMovement::StartSnake() {
    if (GameManager* gm = gameManager()) {
        gm->stopSnake = false;
    }
}
