/*
 * Turns pause requests and button presses into calls on GamePause, keeping the overlay in step
 * with it. Awake subscribes to the requests, Start wires the buttons, and both routes end in the
 * same public methods. Whether the game is paused is asked of GamePause each time; no copy is kept
 * here.
 */
#include "screens/PauseMenu.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GamePause.hpp"
#include "screens/AudioManager.hpp"
#include "screens/SettingsPanel.hpp"
#include "screens/Ui.hpp"

COIL_REGISTER_COMPONENT(PauseMenu)

void PauseMenu::Reflect(platform::TypeBuilder<PauseMenu>& t) {
    t.field("overlay", &PauseMenu::overlay)
        .field("resumeBtn", &PauseMenu::resumeBtn)
        .field("restartBtn", &PauseMenu::restartBtn)
        .field("settingsBtn", &PauseMenu::settingsBtn)
        .field("quitBtn", &PauseMenu::quitBtn)
        .field("settings", &PauseMenu::settings)
        .method("Pause", &PauseMenu::Pause)
        .method("Resume", &PauseMenu::Resume)
        .method("Restart", &PauseMenu::Restart)
        .method("Settings", &PauseMenu::Settings)
        .method("Quit", &PauseMenu::Quit);
}

namespace {

void buttonCue() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
}

void wire(const platform::Ref<platform::Button>& button, PauseMenu& menu,
          void (PauseMenu::*handler)()) {
    if (platform::Button* b = button.get()) {
        // The listener holds a Ref and looks the menu up at each press, so a press after the menu
        // is gone does nothing.
        b->onClick.AddListener([self = platform::Ref<PauseMenu>(menu), handler] {
            if (PauseMenu* m = self.get()) {
                (m->*handler)();
            }
        });
    }
}

} // namespace

void PauseMenu::Awake() {
    _requests = platform::GamePause::requested().subscribe(
        [this](platform::PauseCause cause) { Requested(cause); });
}

void PauseMenu::Start() {
    wire(resumeBtn, *this, &PauseMenu::Resume);
    wire(restartBtn, *this, &PauseMenu::Restart);
    wire(settingsBtn, *this, &PauseMenu::Settings);
    wire(quitBtn, *this, &PauseMenu::Quit);
}

void PauseMenu::Requested(platform::PauseCause cause) {
    // A disabled or inactive menu leaves the request unanswered.
    if (!isActiveAndEnabled()) {
        return;
    }
    if (!platform::GamePause::isPaused()) {
        Pause();
    } else if (cause != platform::PauseCause::FocusLost) {
        // Asked again while paused with nothing in front to take the press: resume, as the
        // overlay's own back-out would.
        Resume();
    }
}

bool PauseMenu::isShown() const {
    const platform::GameObject* o = overlay.get();
    return o && o->activeInHierarchy();
}

void PauseMenu::Pause() {
    platform::GameObject* o = overlay.get();
    // Without an overlay the game is not paused at all, since the player would face a frozen level
    // with no button to resume it.
    if (!o || platform::GamePause::isPaused()) {
        return;
    }
    o->SetActive(true);
    platform::GamePause::pause();
}

void PauseMenu::Resume() {
    // Settings may still be open over the overlay. Closing it first also releases its own hold on
    // the time scale, which would otherwise outlast the pause.
    if (SettingsPanel* panel = settings.get()) {
        panel->Close();
    }
    if (platform::GameObject* o = overlay.get()) {
        o->SetActive(false);
    }
    platform::GamePause::resume();
}

void PauseMenu::Restart() {
    Resume();
    if (Ui* ui = Ui::instance.get()) {
        ui->Retry();
    }
}

void PauseMenu::Settings() {
    buttonCue();
    if (SettingsPanel* panel = settings.get()) {
        panel->Open();
    }
}

void PauseMenu::Quit() {
    buttonCue();
    platform::Application::Quit();
}
