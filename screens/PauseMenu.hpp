#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Button;
enum class PauseCause;
} // namespace platform

class SettingsPanel;

// The level's pause screen. A pause request (Escape or the pad's Start that no panel takes, the
// window losing the focus) shows `overlay` and then pauses the game: the time scale is held at 0
// and the music waits. Resume hides it and gives back exactly the time scale and the music that
// were in force (an ad's 0, a slow-motion finish, or what the game set meanwhile). The overlay's
// panel backs out through Resume, so Escape again resumes.
//
// Restart is the HUD's Retry, taken after resuming (its reload waits half a second of game
// time); Settings opens the settings panel over the overlay; Quit leaves the game (the start
// scene would only forward to this level again).
class PauseMenu : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<PauseMenu>& t);

    platform::Ref<platform::GameObject> overlay;
    platform::Ref<platform::Button> resumeBtn;
    platform::Ref<platform::Button> restartBtn;
    platform::Ref<platform::Button> settingsBtn;
    platform::Ref<platform::Button> quitBtn;
    platform::Ref<SettingsPanel> settings;

    // Shows the overlay and pauses (nothing when already paused).
    void Pause();
    void Resume();
    void Restart();
    void Settings();
    void Quit();

    bool isShown() const;

    void Awake() override;
    void Start() override;

private:
    void Requested(platform::PauseCause cause);

    platform::Subscription _requests;
};
