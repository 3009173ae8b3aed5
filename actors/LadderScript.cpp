/*
 * Holds a climbing pole shut until the first target group is empty, then lets the snake's head
 * start the climb. Start hides the stairs, Update enables the stand's capsule once the group is
 * cleared, and the head's contact shows the stairs and hands the climb to GameManager.
 */
#include "actors/LadderScript.hpp"

#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/CapsuleCollider.hpp"

COIL_REGISTER_COMPONENT(LadderScript)

void LadderScript::Reflect(platform::TypeBuilder<LadderScript>& t) {
    t.field("isRotating", &LadderScript::isRotating)
        .field("diamondStand", &LadderScript::diamondStand)
        .field("stairs", &LadderScript::stairs)
        .field("_isEnabled", &LadderScript::_isEnabled)
        .field("_isCheck", &LadderScript::_isCheck);
}

void LadderScript::Awake() {
    instance = this;
}

void LadderScript::OnDestroy() {
    // Another ladder may have taken the slot in its own Awake; its registration must survive this
    // one's end.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void LadderScript::Start() {
    if (platform::GameObject* s = stairs.get()) {
        s->SetActive(false);
    }
    isRotating = false;
}

void LadderScript::Update() {
    GameManager* gm = GameManager::Instance.get();
    // _isCheck latches the result: once the group has been found empty it is not looked at again,
    // so later children cannot close the pole.
    if (!_isCheck && gm) {
        // A first group that is gone altogether has no one left to clear either.
        platform::GameObject* first = gm->_firstSessionHolder.get();
        if (!first || first->childCount() == 0) {
            _isEnabled = true;
            _isCheck = true;
        }
    }
    if (platform::GameObject* stand = diamondStand.get()) {
        if (auto* capsule = stand->GetComponent<platform::CapsuleCollider>()) {
            // Written every frame, so the capsule follows _isEnabled whatever state the content
            // gave it.
            capsule->setEnabled(_isEnabled);
        }
    }
}

void LadderScript::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::Head)) {
        return;
    }
    if (platform::GameObject* s = stairs.get()) {
        s->SetActive(true);
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        // The ladder and the flag are set before BeginClimb, so both already hold while it runs.
        gm->ladderObject = &gameObject();
        gm->isLadderRotation = true;
        gm->BeginClimb();
    }
    isRotating = true;
}
