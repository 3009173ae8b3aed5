#pragma once

#include "platform/core/Status.hpp"
#include "platform/render/ImageData.hpp"

#include <functional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Coil Rush";
    int width = 720; // the game's portrait picture; scaled down to fit the display
    int height = 1280;
    bool fullscreen = false;
    bool hidden = false; // off-screen runs: nothing is shown, screenshots still render
    bool vsync = true;
};

// The one window of the process: an SDL window with an OpenGL 3.3 core context. It owns event
// pumping (handlers registered here see every event: input, the HUD) and the frame's picture
// (the scene drawer, then every overlay, then the swap).
class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;
    using Overlay = std::function<void()>;
    // Draws the scene into the framebuffer that is bound, `width` × `height` pixels.
    using SceneDrawer = std::function<void(int width, int height)>;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window that is open in this process, or null.
    static Window* current();

    // Opens the window; fails when there is no display, a window is already open, or no
    // OpenGL 3.3 context can be had. Nothing is left open after a failure. A hidden window
    // needs no display: without one (or when the display cannot be reached) it renders
    // off-screen through Mesa.
    Status create(const WindowOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    bool hidden() const { return options_.hidden; }

    // Hands every pending event to the handlers in the order they registered; a quit event or
    // the window's close button sets shouldClose(). Resizes update the Screen first.
    void pollEvents();
    bool shouldClose() const { return shouldClose_; }
    void requestClose() { shouldClose_ = true; }

    int addEventHandler(EventHandler handler);
    void removeEventHandler(int handle);
    int addOverlay(Overlay overlay);
    void removeOverlay(int handle);
    void setSceneDrawer(SceneDrawer drawer) { sceneDrawer_ = std::move(drawer); }

    // Scene, overlays, swap. Does nothing for a hidden window.
    void drawFrame();
    // Time spent in drawFrame so far, swaps included, in seconds.
    double drawSeconds() const { return drawSeconds_; }
    // Renders the current frame (scene and overlays) off-screen at the drawable size and writes
    // it as a PNG. Fails when drawing or writing fails.
    Status screenshot(const std::string& path);
    // The same picture as RGBA rows, top row first.
    using Picture = ImageData;
    Result<Picture> capture();

    // Full screen (the desktop's mode) or a window; the game's setting applies this at start.
    // Fails when the display refuses; nothing changes then.
    Status setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // Drawn without any display (SDL's off-screen driver through Mesa's EGL): only hidden
    // windows, which exist for screenshots, fall back to it.
    bool offscreen() const { return offscreen_; }

    // Whether the swap waits for the display (the driver took a swap interval of 1), and the
    // display's refresh rate in frames per second (60 when the display does not say).
    bool vsync() const { return vsync_; }
    int refreshRate() const;

    // Size of the window in screen coordinates and of its drawable area in pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    // For the HUD's back end (ImGui's SDL2 and OpenGL3 bindings).
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    static const char* glslVersion() { return "#version 330 core"; }
    // Makes the window's context current (it is after create()).
    void makeCurrent();

private:
    void updateScreenSize();
    void runOverlays();

    static Window* current_;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool offscreen_ = false;
    bool vsync_ = false;
    double drawSeconds_ = 0.0;
    bool shouldClose_ = false;
    int nextHandle_ = 1;
    std::vector<std::pair<int, EventHandler>> handlers_;
    std::vector<std::pair<int, Overlay>> overlays_;
    SceneDrawer sceneDrawer_;
};

} // namespace platform
