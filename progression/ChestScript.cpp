/*
 * Publishes the chest as the shared instance and schedules the inherited SelectSkin once it
 * starts.
 */
#include "progression/ChestScript.hpp"

#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(ChestScript)

void ChestScript::Reflect(platform::TypeBuilder<ChestScript>& t) {
    t.inherit<AccessoryOffer>().field("isNewItemUnlock", &ChestScript::isNewItemUnlock);
}

void ChestScript::Awake() {
    instance = this;
}

void ChestScript::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void ChestScript::Start() {
    // Counted before SelectSkin appends its candidates, so it holds the list's initial size.
    totalSnakeSkinUnlockChecker = static_cast<int>(snakeSkin.size());
    Invoke("SelectSkin", 0.1f);
}
