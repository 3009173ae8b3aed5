#pragma once

namespace platform {

class Window;

// Whether the game is in the foreground. In the window it follows the window's focus; headless
// runs and tests say it themselves. Every return to the foreground after losing it counts as a
// resume, which the services that reconnect on resuming watch for.
class AppFocus {
public:
    static bool focused() { return focused_; }
    static unsigned long long resumes() { return resumes_; }
    static void lost();
    static void regained();
    static void reset();

    // Follows the window's focus from now on; returns the handle of the window's event handler.
    static int attachWindow(Window& window);

private:
    static inline bool focused_ = true;
    static inline unsigned long long resumes_ = 0;
};

} // namespace platform
