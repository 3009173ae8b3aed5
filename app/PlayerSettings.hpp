#pragma once

namespace platform {
class AudioSystem;
} // namespace platform

namespace app {

// The player's settings (music volume, sound volume, window mode), kept in the saved-progress
// store under keys of their own (SaveKeys), put in force when the game starts. The store must be
// open; a damaged value is repaired to its default by the key, with one log line.
class PlayerSettings {
public:
    // The window mode to open with: full screen when the command line asks for it, else as saved.
    static bool fullscreenAtStart(bool askedOnCommandLine);
    // The saved volumes on the audio system.
    static void applyVolumes(platform::AudioSystem& audio);
};

} // namespace app
