/*
 * Publishes the live panel through a static reference, schedules the pick when the inherited
 * candidate list has entries, and links the keep button to the inherited Unlock.
 */
#include "progression/SnakeAccessProps.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"

COIL_REGISTER_COMPONENT(SnakeAccessProps)

void SnakeAccessProps::Reflect(platform::TypeBuilder<SnakeAccessProps>& t) {
    t.inherit<AccessoryOffer>()
        .field("keepItBtn", &SnakeAccessProps::keepItBtn)
        .field("noTHanksBtn", &SnakeAccessProps::noTHanksBtn)
        .field("snakeSkinPanel", &SnakeAccessProps::snakeSkinPanel)
        .field("isSpawn", &SnakeAccessProps::isSpawn);
}

void SnakeAccessProps::Awake() {
    instance = this;
}

void SnakeAccessProps::OnDestroy() {
    // Cleared only while it still points here, so a panel that has since taken over the reference
    // keeps it.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void SnakeAccessProps::Start() {
    totalSnakeSkinUnlockChecker = static_cast<int>(snakeSkin.size());
    if (totalSnakeSkinUnlockChecker != 0) {
        Invoke("SelectSkin", 0.1f);
    }
}

void SnakeAccessProps::Offered() {
    if (platform::Button* keep = keepItBtn.get()) {
        // The listener holds a reference and tests it on each click instead of trusting a bare
        // this.
        keep->onClick.AddListener([self = platform::Ref<SnakeAccessProps>(this)] {
            if (SnakeAccessProps* offer = self.get()) {
                offer->Unlock();
            }
        });
    }
}
