#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TimeScaleHold.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

namespace platform {
class Button;
class Image;
class Sprite;
class Text;
} // namespace platform

// The player's settings, on a panel opened from the pause screen or the start scene: the music
// and sound volumes (in tenths, 0 to 1), vibration (the service hub's switch, for this run only,
// like the HUD's), and the window mode. The volumes and the window mode are saved under keys of
// their own and put in force at once (the window mode needs a window; without one it is in
// force from the next start). While the panel is open the game's clock stands still, so a scene
// that moves on by itself (the start scene) waits for it.
class SettingsPanel : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SettingsPanel>& t);

    static constexpr float kVolumeStep = 0.1f;

    platform::Ref<platform::GameObject> panel;
    // A button outside the panel that opens it (the start scene's), when the scene has one.
    platform::Ref<platform::Button> openBtn;
    platform::Ref<platform::Button> musicDownBtn;
    platform::Ref<platform::Button> musicUpBtn;
    platform::Ref<platform::Text> musicText;
    platform::Ref<platform::Image> musicIcon;
    platform::Ref<platform::Button> soundDownBtn;
    platform::Ref<platform::Button> soundUpBtn;
    platform::Ref<platform::Text> soundText;
    platform::Ref<platform::Image> soundIcon;
    platform::Ref<platform::Button> vibrationBtn;
    platform::Ref<platform::Text> vibrationText;
    platform::Ref<platform::Button> windowBtn;
    platform::Ref<platform::Text> windowText;
    platform::Ref<platform::Button> closeBtn;
    platform::Sprite* musicOnSprite = nullptr;
    platform::Sprite* musicOffSprite = nullptr;
    platform::Sprite* soundOnSprite = nullptr;
    platform::Sprite* soundOffSprite = nullptr;

    void Open();
    void OpenByButton();
    void Close();
    void MusicUp();
    void MusicDown();
    void SoundUp();
    void SoundDown();
    void VibrationSwitch();
    void WindowMode();

    bool isOpen() const;
    // Shows what is in force now on every row.
    void Refresh();

    void Start() override;

private:
    void SetMusic(float volume);
    void SetSound(float volume);

    platform::TimeScaleHold _hold;
};
