/*
 * Draws an object into the snake's mouth after it has touched the mouth's trigger zone. The
 * trigger handler books the reward at once and sets the moving flag; from then on Update pulls the
 * object to the mouth's end point, shrinking it on the way, and destroys it there. The manager's
 * counts therefore change before the object is gone.
 */
#include "snake/MoveTowardsSnakeMouth.hpp"

#include "actors/CrushScript.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "screens/AudioManager.hpp"
#include "snake/EatScript.hpp"

#include <glm/geometric.hpp>

COIL_REGISTER_COMPONENT(MoveTowardsSnakeMouth)

void MoveTowardsSnakeMouth::Reflect(platform::TypeBuilder<MoveTowardsSnakeMouth>& t) {
    t.field("isMoving", &MoveTowardsSnakeMouth::isMoving)
        .field("_newScale", &MoveTowardsSnakeMouth::_newScale, platform::FieldRange::atLeast(0))
        .field("_isAnim", &MoveTowardsSnakeMouth::_isAnim);
}

namespace {

constexpr float kDrawSpeed = 7.f;
constexpr float kVanishDistance = 0.3f;

void setMouthEating(bool eating) {
    if (EatScript* mouth = EatScript::instance.get()) {
        if (platform::Animator* anim = mouth->_anim.get()) {
            anim->SetBool(MoveTowardsSnakeMouth::Eat, eating);
        }
    }
}

template <class T> void switchOff(platform::GameObject& object) {
    if (T* c = object.GetComponent<T>()) {
        c->setEnabled(false);
    }
}

} // namespace

void MoveTowardsSnakeMouth::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::SnakeMouth)) {
        return;
    }
    isMoving = true;
    GameManager* gm = GameManager::Instance.get();
    platform::GameObject& self = gameObject();
    if (gm && self.CompareTag(GameTags::Gold)) {
        gm->CurrentLevelGold(gm->CurrentLevelGold() + 10);
    } else if (gm && self.CompareTag(GameTags::Diamond)) {
        // The head's own contact with a diamond, handled in SnakeMovement, pays two more.
        gm->CurrentLevelDiamond(gm->CurrentLevelDiamond() + 1);
    }
    // A person counts as eaten the moment the zone takes it, not when it vanishes.
    if (self.layer() == GameLayers::Swallowable && gm && !gm->isBossLevel) {
        // With the collider off, the same person cannot enter the zone again and be counted twice.
        switchOff<platform::Collider>(self);
        gm->SnakeSizeIncreaseByPeople();
        gm->TargetCount(gm->TargetCount() - 1);
    }
}

void MoveTowardsSnakeMouth::Update() {
    if (!isMoving) {
        return;
    }
    platform::GameObject& self = gameObject();
    if (!_isAnim) {
        // Latches the preparation below, so it runs on the first moving frame only.
        _isAnim = true;
        GameManager* gm = GameManager::Instance.get();
        if (gm && gm->isSpeedBoostEnabled) {
            // During a speed boost the body turns kinematic and the agent stops, so neither
            // physics nor navigation works against the pull.
            switchOff<CrushScript>(self);
            if (auto* body = self.GetComponent<platform::Rigidbody>()) {
                body->setIsKinematic(true);
            }
            switchOff<platform::NavMeshAgent>(self);
            switchOff<platform::Collider>(self);
        }
        setMouthEating(true);
    }

    EatScript* mouth = EatScript::instance.get();
    platform::GameObject* end = mouth ? mouth->vaccumEnd.get() : nullptr;
    // Without an end point the object stays put but keeps isMoving, so the pull is tried again
    // next frame.
    if (!end) {
        return;
    }
    const float dt = platform::Time::deltaTime();
    // Measured before the move: at 0.02 s a frame covers 0.14 units, so an object at 0.35 moves to
    // 0.21 and is destroyed one frame later.
    const float d = glm::distance(self.position(), end->position());
    self.setPosition(platform::moveTowards(self.position(), end->position(), kDrawSpeed * dt));
    self.setLocalScale(self.localScale() - _newScale * dt);
    if (d < kVanishDistance) {
        setMouthEating(false);
        if (AudioManager* audio = AudioManager::Instance.get()) {
            audio->Eat();
        }
        isMoving = false;
        platform::Destroy(self);
    }
}
