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
};

} // namespace platform
