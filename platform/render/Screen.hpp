#pragma once

namespace platform {

// The size in pixels of what the game draws into: the window's drawable area, or 720×1280
// (a portrait phone) when there is no window. Pixel coordinates elsewhere (world-to-screen,
// touches) count x from the left and y from the bottom.
class Screen {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // The window sets this on creation and on every resize; tests may set it too.
    static void setSize(int width, int height);
    static void reset() { setSize(kDefaultWidth, kDefaultHeight); }
};

} // namespace platform
