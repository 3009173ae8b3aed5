/*
 * Runs a one-line message that hides itself: Show fills the label and starts a countdown, Update
 * runs it down, and Hide clears both. Awake also ties it to the hub's rewardedUnavailable hook.
 */
#include "screens/Notice.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Text.hpp"
#include "services/PluginEssentials.hpp"

#include <string>

COIL_REGISTER_COMPONENT(Notice)

void Notice::Reflect(platform::TypeBuilder<Notice>& t) {
    t.field("label", &Notice::label)
        .field("seconds", &Notice::seconds, platform::FieldRange::atLeast(0))
        .method("Hide", &Notice::Hide);
}

void Notice::Awake() {
    instance = this;
    _noVideo = PluginEssentials::hooks().rewardedUnavailable.subscribe([this] {
        // Only the Notice that woke last answers, so two of them never show the line together.
        if (instance.get() == this) {
            Show(kNoVideo);
        }
    });
}

void Notice::Start() {
    // A line shown before Start has time left and stays up.
    if (_left <= 0.f) {
        Hide();
    }
}

void Notice::Show(std::string_view text) {
    platform::Text* line = label.get();
    if (!line) {
        return;
    }
    line->text = std::string(text);
    line->gameObject().SetActive(true);
    _left = seconds;
}

void Notice::Hide() {
    _left = 0.f;
    if (platform::Text* line = label.get()) {
        line->gameObject().SetActive(false);
    }
}

bool Notice::isShown() const {
    const platform::Text* line = label.get();
    return line && line->gameObject().activeInHierarchy();
}

void Notice::Update() {
    // Nothing is counting, so Hide is not repeated every frame.
    if (_left <= 0.f) {
        return;
    }
    _left -= platform::Time::deltaTime();
    if (_left <= 0.f) {
        Hide();
    }
}
