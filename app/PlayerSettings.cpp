/*
 * Passes saved settings on at startup: a full-screen request on the command line short-circuits
 * the saved flag, and both volumes go to the audio system.
 */
#include "app/PlayerSettings.hpp"

#include "level/SaveKeys.hpp"
#include "platform/audio/AudioSystem.hpp"

namespace app {

bool PlayerSettings::fullscreenAtStart(bool askedOnCommandLine) {
    return askedOnCommandLine || SaveKeys::settingsFullscreen.Get();
}

void PlayerSettings::applyVolumes(platform::AudioSystem& audio) {
    audio.setMusicVolume(SaveKeys::settingsMusicVolume.Get());
    audio.setSoundVolume(SaveKeys::settingsSoundVolume.Get());
}

} // namespace app
