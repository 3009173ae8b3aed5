/*
 * Runs a tutorial panel with one or two video clips. Awake publishes the object through
 * `instance`; Start hides the panel, wires the buttons and schedules TutorialEnabler, which opens
 * the panel unless TutClose came first. `istutorialOn` links these steps: Start raises it and
 * TutClose lowers it.
 */
#include "screens/Tutorial.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/VideoClip.hpp"
#include "platform/ui/VideoPlayer.hpp"
#include "screens/AudioManager.hpp"

COIL_REGISTER_COMPONENT(Tutorial)

void Tutorial::Reflect(platform::TypeBuilder<Tutorial>& t) {
    t.field("tutvideo1", &Tutorial::tutvideo1)
        .field("tutCloseBtn", &Tutorial::tutCloseBtn)
        .field("clip2", &Tutorial::clip2)
        .field("Vplayer", &Tutorial::Vplayer)
        .field("nextVideoBtn", &Tutorial::nextVideoBtn)
        .method("TutClose", &Tutorial::TutClose)
        .method("NextSource", &Tutorial::NextSource)
        .method("TutorialEnabler", &Tutorial::TutorialEnabler);
}

namespace {

void setShown(platform::Button* button, bool shown) {
    if (button) {
        button->gameObject().SetActive(shown);
    }
}

void buttonCue() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
}

template <class Fn> void wire(platform::Button* button, Tutorial& tutorial, Fn handler) {
    if (button) {
        // The listener holds a Ref instead of a bare pointer, so a click that comes after the
        // tutorial is gone does nothing.
        button->onClick.AddListener([self = platform::Ref<Tutorial>(tutorial), handler] {
            if (Tutorial* t = self.get()) {
                (t->*handler)();
            }
        });
    }
}

} // namespace

void Tutorial::Awake() {
    instance = this;
}

void Tutorial::OnDestroy() {
    // Another Tutorial may have taken `instance` in its own Awake; clearing it unchecked would
    // drop that one.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void Tutorial::Start() {
    // Raised here and not when the panel opens, because TutorialEnabler reads it after the delay
    // to tell whether TutClose ran meanwhile.
    istutorialOn = true;
    if (platform::GameObject* panel = tutvideo1.get()) {
        panel->SetActive(false);
    }
    Invoke("TutorialEnabler", 0.5f);
    wire(nextVideoBtn.get(), *this, &Tutorial::NextSource);
    wire(tutCloseBtn.get(), *this, &Tutorial::TutClose);
    if (!clip2) {
        setShown(tutCloseBtn.get(), true);
        setShown(nextVideoBtn.get(), false);
    } else {
        // The second clip has to be reached before the tutorial can be closed.
        setShown(tutCloseBtn.get(), false);
    }
}

void Tutorial::TutorialEnabler() {
    if (!istutorialOn) {
        return; // closed within the first half second
    }
    if (platform::GameObject* panel = tutvideo1.get()) {
        panel->SetActive(true);
    }
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->TutorialStar();
    }
}

void Tutorial::TutClose() {
    buttonCue();
    if (platform::GameObject* panel = tutvideo1.get()) {
        panel->SetActive(false);
    }
    istutorialOn = false;
}

void Tutorial::NextSource() {
    buttonCue();
    if (platform::VideoPlayer* player = Vplayer.get()) {
        player->clip = clip2;
    }
    // The step to the second clip unlocks closing and removes its own button, so it is offered
    // once.
    setShown(tutCloseBtn.get(), true);
    setShown(nextVideoBtn.get(), false);
}
