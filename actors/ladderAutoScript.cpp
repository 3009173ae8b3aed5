/*
 * Polls each frame until the ladder's stretch is cleared, then turns its collider into a trigger
 * and starts the door coroutine once. The snake's head entering that trigger begins the ride: the
 * stick is hidden, steering is disabled and the WayPoint component is enabled. From there WayPoint
 * moves the head, and on a path marked isLadderLevel it restores steering and stick at the end.
 */
#include "actors/ladderAutoScript.hpp"

#include "actors/WayPoint.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "screens/Ui.hpp"

COIL_REGISTER_COMPONENT(ladderAutoScript)

void ladderAutoScript::Reflect(platform::TypeBuilder<ladderAutoScript>& t) {
    t.field("wP", &ladderAutoScript::wP)
        .field("colls", &ladderAutoScript::colls)
        .field("isChild", &ladderAutoScript::isChild)
        .field("doorAnim", &ladderAutoScript::doorAnim)
        .field("animParent", &ladderAutoScript::animParent);
}

namespace {

void freezeHeadRotation(GameManager& gm) {
    if (platform::GameObject* head = gm.snakeHead.get()) {
        if (auto* body = head->GetComponent<platform::Rigidbody>()) {
            body->setConstraints(platform::RigidbodyConstraints::FreezeRotation);
        }
    }
}

} // namespace

void ladderAutoScript::Start() {
    if (platform::GameObject* parent = animParent.get()) {
        for (platform::GameObject* door : parent->children()) {
            // Doors are appended after any entries the scene already listed, and this order is the
            // order in which OpenDoors switches them on.
            doorAnim.emplace_back(door->GetComponent<platform::Animator>());
        }
    }
}

bool ladderAutoScript::Unlocked() const {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        return false;
    }
    if (isChild) {
        platform::GameObject* first = gm->_firstSessionHolder.get();
        // A missing holder counts as cleared, whereas a missing manager above keeps the ladder
        // shut.
        return !first || first->childCount() == 0;
    }
    // Exactly none left: a count that went below zero keeps the ladder shut.
    return gm->TargetCount() == 0;
}

void ladderAutoScript::Update() {
    if (!Unlocked()) {
        return;
    }
    // No null check is needed, because Unlocked() returns false when there is no manager.
    GameManager* gm = GameManager::Instance.get();
    if (gm->isGiantCrush) {
        gm->SnakePhysicsOn();
    }
    if (platform::Collider* c = colls.get()) {
        c->setIsTrigger(true);
    }
    // Everything above repeats on each unlocked frame; only the coroutine has to be held to a
    // single start.
    if (!_doorsOpening) {
        _doorsOpening = true;
        StartCoroutine(OpenDoors());
    }
}

platform::Routine ladderAutoScript::OpenDoors() {
    if (GameManager* gm = GameManager::Instance.get()) {
        freezeHeadRotation(*gm);
    }
    for (std::size_t i = 0; i < doorAnim.size(); ++i) {
        if (platform::Animator* door = doorAnim[i].get()) {
            door->setEnabled(true);
        }
        // An entry without an animator still takes its 0.15 s, so the fourth door starts about
        // 0.45 s after the first.
        co_await platform::wait_seconds(kDoorInterval);
    }
}

void ladderAutoScript::OnTriggerEnter(platform::GameObject& other) {
    // Body parts that follow the head through the trigger must not start the ride again.
    if (!other.CompareTag(GameTags::Head)) {
        return;
    }
    platform::Log::write("AddWaypoints");
    if (Ui* ui = Ui::instance.get()) {
        if (platform::GameObject* stick = ui->joystickCanvas.get()) {
            stick->SetActive(false);
        }
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->iscontrollsDisabled = true;
        gm->SnakePhysicsOn();
        freezeHeadRotation(*gm);
    }
    if (WayPoint* path = wP.get()) {
        // Enabled last, so steering is already off when the path begins to move the head.
        path->setEnabled(true);
    }
}
