#pragma once

namespace platform {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

// Facts about the running program that game code branches on. Both are process-wide settings:
// the desktop build runs as LinuxPlayer outside the editor; `coil sim --platform` and tests
// pretend to be a phone.
class Application {
public:
    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform platform);
    static bool isMobilePlatform() { return platform() != RuntimePlatform::LinuxPlayer; }

    // Always false in shipped builds.
    static bool isEditor();
    static void setEditor(bool editor);

    // The player asked to leave the game: the running program ends its run after this frame
    // (the window closes; a headless run stops as at the end of its time). A new run starts
    // with the request cleared.
    static void Quit();
    static bool quitRequested();
    static void clearQuit();
};

} // namespace platform
