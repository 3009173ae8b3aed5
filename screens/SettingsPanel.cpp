/*
 * Shows and changes the music volume, sound volume, vibration and window mode while holding the
 * time scale at 0. Each change is stored first, then applied to the audio system, hub or window if
 * there is one, and Refresh redraws the labels, icons and buttons from the stored or live values.
 * Open and Close work as a pair around the time hold.
 */
#include "screens/SettingsPanel.hpp"

#include "level/SaveKeys.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/Window.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"
#include "services/PluginEssentials.hpp"

#include <algorithm>
#include <cmath>

COIL_REGISTER_COMPONENT(SettingsPanel)

void SettingsPanel::Reflect(platform::TypeBuilder<SettingsPanel>& t) {
    t.field("panel", &SettingsPanel::panel)
        .field("openBtn", &SettingsPanel::openBtn)
        .field("musicDownBtn", &SettingsPanel::musicDownBtn)
        .field("musicUpBtn", &SettingsPanel::musicUpBtn)
        .field("musicText", &SettingsPanel::musicText)
        .field("musicIcon", &SettingsPanel::musicIcon)
        .field("soundDownBtn", &SettingsPanel::soundDownBtn)
        .field("soundUpBtn", &SettingsPanel::soundUpBtn)
        .field("soundText", &SettingsPanel::soundText)
        .field("soundIcon", &SettingsPanel::soundIcon)
        .field("vibrationBtn", &SettingsPanel::vibrationBtn)
        .field("vibrationText", &SettingsPanel::vibrationText)
        .field("windowBtn", &SettingsPanel::windowBtn)
        .field("windowText", &SettingsPanel::windowText)
        .field("closeBtn", &SettingsPanel::closeBtn)
        .field("musicOnSprite", &SettingsPanel::musicOnSprite)
        .field("musicOffSprite", &SettingsPanel::musicOffSprite)
        .field("soundOnSprite", &SettingsPanel::soundOnSprite)
        .field("soundOffSprite", &SettingsPanel::soundOffSprite)
        .method("Open", &SettingsPanel::Open)
        .method("Close", &SettingsPanel::Close)
        .method("MusicUp", &SettingsPanel::MusicUp)
        .method("MusicDown", &SettingsPanel::MusicDown)
        .method("SoundUp", &SettingsPanel::SoundUp)
        .method("SoundDown", &SettingsPanel::SoundDown)
        .method("VibrationSwitch", &SettingsPanel::VibrationSwitch)
        .method("WindowMode", &SettingsPanel::WindowMode);
}

namespace {

void buttonCue() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
}

void wire(const platform::Ref<platform::Button>& button, SettingsPanel& panel,
          void (SettingsPanel::*handler)()) {
    if (platform::Button* b = button.get()) {
        // The panel is looked up through the Ref at press time, so a listener that outlives it
        // does nothing.
        b->onClick.AddListener([self = platform::Ref<SettingsPanel>(panel), handler] {
            if (SettingsPanel* p = self.get()) {
                (p->*handler)();
            }
        });
    }
}

// A volume one step up or down, on the tenths (so ten presses always reach the end).
float stepped(float volume, int steps) {
    // Rounding to whole steps first keeps float error from piling up and brings odd values back
    // onto the grid. With a step of 0.1, 0.34 is 3 tenths, so one step up gives 0.4 and one down
    // 0.2. At 1.0 a step up makes 11 tenths, which the clamp returns to 1.
    const float tenths =
        std::round(volume / SettingsPanel::kVolumeStep) + static_cast<float>(steps);
    return std::clamp(tenths * SettingsPanel::kVolumeStep, 0.f, 1.f);
}

std::string percent(float volume) {
    // Rounds instead of cutting off, so 0.456 reads 46% and a product just under a whole number
    // does not show one percent less.
    return std::to_string(static_cast<int>(std::lround(volume * 100.f))) + "%";
}

void setText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

void setIcon(const platform::Ref<platform::Image>& icon, platform::Sprite* on,
             platform::Sprite* off, bool isOn) {
    platform::Image* image = icon.get();
    // If the sprite for this state is not set, the image keeps the one it has.
    if (platform::Sprite* s = isOn ? on : off; image && s) {
        image->sprite = s;
    }
}

// The button is offered only when it can do something.
void setOffered(const platform::Ref<platform::Button>& button, bool offered) {
    if (platform::Button* b = button.get()) {
        b->interactable = offered;
    }
}

float musicVolume() {
    // The running audio system has the say on the current volume; the saved value stands in when
    // there is none. SetMusic writes both, so the two agree after a change.
    const platform::AudioSystem* audio = platform::AudioSystem::current();
    return audio ? audio->musicVolume() : SaveKeys::settingsMusicVolume.Get();
}

float soundVolume() {
    const platform::AudioSystem* audio = platform::AudioSystem::current();
    return audio ? audio->soundVolume() : SaveKeys::settingsSoundVolume.Get();
}

} // namespace

void SettingsPanel::Start() {
    // The open button goes through OpenByButton for its click sound. PauseMenu plays its own cue
    // and calls Open directly, so the sound is not doubled.
    wire(openBtn, *this, &SettingsPanel::OpenByButton);
    wire(musicDownBtn, *this, &SettingsPanel::MusicDown);
    wire(musicUpBtn, *this, &SettingsPanel::MusicUp);
    wire(soundDownBtn, *this, &SettingsPanel::SoundDown);
    wire(soundUpBtn, *this, &SettingsPanel::SoundUp);
    wire(vibrationBtn, *this, &SettingsPanel::VibrationSwitch);
    wire(windowBtn, *this, &SettingsPanel::WindowMode);
    wire(closeBtn, *this, &SettingsPanel::Close);
}

bool SettingsPanel::isOpen() const {
    const platform::GameObject* p = panel.get();
    // Also false when a parent object is hidden, whereas Open and Close look only at the panel's
    // own switch.
    return p && p->activeInHierarchy();
}

void SettingsPanel::Open() {
    platform::GameObject* p = panel.get();
    // A second Open changes nothing, and without a panel time is not stopped, as there would be
    // nothing to close.
    if (!p || p->activeSelf()) {
        return;
    }
    // Filled in before it is shown, so the panel never appears with old values.
    Refresh();
    p->SetActive(true);
    // Game time stands still from here until Close resets the hold.
    _hold = platform::TimeScaleHold(0.f);
}

void SettingsPanel::OpenByButton() {
    buttonCue();
    Open();
}

void SettingsPanel::Close() {
    // PauseMenu calls Close on every resume, so the click sounds only if the panel was really
    // open.
    if (platform::GameObject* p = panel.get(); p && p->activeSelf()) {
        buttonCue();
        p->SetActive(false);
    }
    // Outside the test above, so that time is released even if something else has already hidden
    // the panel.
    _hold.reset();
}

void SettingsPanel::Refresh() {
    const float music = musicVolume();
    const float sound = soundVolume();
    setText(musicText, percent(music));
    setText(soundText, percent(sound));
    setIcon(musicIcon, musicOnSprite, musicOffSprite, music > 0.f);
    setIcon(soundIcon, soundOnSprite, soundOffSprite, sound > 0.f);
    // Each button goes dead at its own end of the range: at volume 0 only up can be pressed, at 1
    // only down.
    setOffered(musicDownBtn, music > 0.f);
    setOffered(musicUpBtn, music < 1.f);
    setOffered(soundDownBtn, sound > 0.f);
    setOffered(soundUpBtn, sound < 1.f);

    const PluginEssentials* hub = PluginEssentials::instance.get();
    // The vibration flag is kept on the hub, so without one the button is disabled and the label
    // reads OFF.
    setOffered(vibrationBtn, hub != nullptr);
    setText(vibrationText, hub && hub->isVibrationOn ? "VIBRATION ON" : "VIBRATION OFF");
    setText(windowText, SaveKeys::settingsFullscreen.Get() ? "FULL SCREEN" : "WINDOWED");
}

void SettingsPanel::SetMusic(float volume) {
    // Saved even with no audio system running; Refresh then reads this value back through
    // musicVolume.
    SaveKeys::settingsMusicVolume.Set(volume);
    if (platform::AudioSystem* audio = platform::AudioSystem::current()) {
        audio->setMusicVolume(volume);
    }
    Refresh();
}

void SettingsPanel::SetSound(float volume) {
    SaveKeys::settingsSoundVolume.Set(volume);
    if (platform::AudioSystem* audio = platform::AudioSystem::current()) {
        audio->setSoundVolume(volume);
    }
    Refresh();
}

void SettingsPanel::MusicUp() {
    SetMusic(stepped(musicVolume(), 1));
    // Played after the change, as with the sound buttons.
    buttonCue();
}

void SettingsPanel::MusicDown() {
    SetMusic(stepped(musicVolume(), -1));
    buttonCue();
}

// The cue after the change: the player hears the new sound volume.
void SettingsPanel::SoundUp() {
    SetSound(stepped(soundVolume(), 1));
    buttonCue();
}

void SettingsPanel::SoundDown() {
    SetSound(stepped(soundVolume(), -1));
    buttonCue();
}

void SettingsPanel::VibrationSwitch() {
    // The switch lives on the service hub, for this run; without a hub there is none.
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (!hub) {
        return;
    }
    // Flipped before the calls below, because Refresh chooses its label from this flag.
    hub->isVibrationOn = !hub->isVibrationOn;
    buttonCue();
    if (Ui* ui = Ui::instance.get()) {
        ui->VibrationImageSetup();
    }
    Refresh();
}

void SettingsPanel::WindowMode() {
    const bool fullscreen = !SaveKeys::settingsFullscreen.Get();
    // The choice is saved whether or not a window can take it now, and Refresh takes the label
    // from this saved value, not from the window.
    SaveKeys::settingsFullscreen.Set(fullscreen);
    // A headless run has no window; an off-screen window (screenshots without a display) has
    // no mode to change.
    platform::Window* window = platform::Window::current();
    if (window && !window->hidden()) {
        // A refused mode change is logged and the method carries on.
        if (const platform::Status s = window->setFullscreen(fullscreen); !s) {
            platform::Log::write(s.message());
        }
    }
    buttonCue();
    Refresh();
}
