/*
 * Process-wide platform, editor and quit flags, each a separate atomic that may be read and set
 * from different threads.
 */
#include "platform/input/Application.hpp"

#include <atomic>

namespace platform {

namespace {
std::atomic<RuntimePlatform> g_platform{RuntimePlatform::LinuxPlayer};
std::atomic<bool> g_editor{false};
std::atomic<bool> g_quit{false};
} // namespace

RuntimePlatform Application::platform() {
    return g_platform.load();
}

void Application::setPlatform(RuntimePlatform platform) {
    g_platform.store(platform);
}

bool Application::isEditor() {
    return g_editor.load();
}

void Application::setEditor(bool editor) {
    g_editor.store(editor);
}

// Only raises the flag and returns, so the caller's code runs on; the request stays until
// clearQuit().
void Application::Quit() {
    g_quit.store(true);
}

bool Application::quitRequested() {
    return g_quit.load();
}

void Application::clearQuit() {
    g_quit.store(false);
}

} // namespace platform
