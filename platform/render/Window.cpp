/*
 * Owns the SDL window and its OpenGL context, from opening to teardown, and keeps Screen in step
 * with the drawable size. Opening runs in a fixed order: video driver, attributes, window,
 * context, entry points, version check; a failure after video has started goes through close(),
 * which undoes whatever exists so far. A frame is the scene drawer followed by the overlays,
 * either into the window or, for a screenshot, into a temporary framebuffer. Events first update
 * the window's own state and then go to the registered handlers.
 */
#include "platform/render/Window.hpp"

#include "platform/render/DriverAllocations.hpp"
#include "platform/render/PngWriter.hpp"
#include "platform/render/Screen.hpp"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

// Set only when create() has fully succeeded and cleared when that same window closes, so a
// non-null value means a usable context.
Window* Window::current_ = nullptr;

namespace {

bool displayAvailable() {
    // Without a display server SDL would try the console's own video device; a game started
    // from a terminal or CI must not take the screen over, so only X11 and Wayland count.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A driver named in the environment counts as a display whatever it is; a variable that is set
    // but empty counts as unset.
    if (driver && *driver) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Starts SDL's video on the display, or on its off-screen driver (EGL through Mesa, no display
// server at all). The choice is not left behind for a later window of the process.
bool startVideo(bool offscreen) {
    if (offscreen) {
        // Override priority makes the hint win over an SDL_VIDEODRIVER set in the environment. SDL
        // reads it while video starts, so it can be reset right after.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (offscreen) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    return started;
}

} // namespace

Window::~Window() {
    close();
}

Window* Window::current() {
    return current_;
}

// Fails if a window is already open in the process. A visible window needs a display; a hidden one
// falls back to the off-screen driver.
Status Window::create(const WindowOptions& options) {
    DriverAllocations driver;
    if (current_) {
        return Status::Fail("window: a window is already open");
    }
    if (window_) {
        return Status::Fail("window: already open");
    }
    const bool display = displayAvailable();
    if (!display && !options.hidden) {
        return Status::Fail("window: no display (DISPLAY is not set)");
    }
    offscreen_ = !display;
    if (!startVideo(offscreen_)) {
        // Copied before the second attempt, which may replace SDL's error text, so the message
        // tells why the display itself failed.
        const std::string error = SDL_GetError();
        // A hidden window still renders where the display cannot be reached.
        if (offscreen_ || !options.hidden || !startVideo(true)) {
            offscreen_ = false;
            vsync_ = false;
            return Status::Fail("window: no display: " + error);
        }
        offscreen_ = true;
    }
    // From here close() must balance the start: SDL counts the users of a subsystem, and each init
    // needs one quit.
    videoStarted_ = true;
    options_ = options;
    options_.width = std::max(1, options.width);
    options_.height = std::max(1, options.height);

    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    int w = options_.width, h = options_.height;
    if (!options_.hidden && !options_.fullscreen) {
        // Keep the portrait picture whole on smaller displays.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The smaller ratio keeps the proportions. A 720 by 1280 window on a usable area of
            // 1920 by 1040 gets min(2.67, 0.8125) = 0.8125, then 0.7475 after the margin, and
            // opens at 538 by 956.
            double scale =
                std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
            if (scale < 1.0) {
                // Room for the title bar and the desktop's panels too.
                scale *= 0.92;
                w = std::max(1, static_cast<int>(w * scale));
                h = std::max(1, static_cast<int>(h * scale));
            }
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        // The error text is taken before close(), whose own SDL calls could overwrite it.
        std::string message = std::string("window: cannot open a window: ") + SDL_GetError();
        close();
        return Status::Fail(message);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string message = std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return Status::Fail(message);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    const bool wantVsync = options_.vsync && !options_.hidden;
    // True only if waiting was wanted, the driver accepted it and the interval reads back as 1. A
    // hidden window asks for 0, so its swaps do not wait for the screen.
    vsync_ = SDL_GL_SetSwapInterval(wantVsync ? 1 : 0) == 0 && wantVsync &&
             SDL_GL_GetSwapInterval() == 1;

    // Must be set before glewInit(): without it GLEW may leave entry points of a core context
    // unloaded.
    glewExperimental = GL_TRUE;
    GLenum glewStatus = glewInit();
    // GLEW asks the core context for its extension string the old way, which raises an error
    // that means nothing here.
    while (glGetError() != GL_NO_ERROR) {
    }
    // GLEW loads the entry points first and then looks for GLX, which a context made through EGL
    // (off-screen, Wayland) does not have: no fault as long as the entry points came.
    const bool loaded =
        glewStatus == GLEW_OK || (glewStatus == GLEW_ERROR_NO_GLX_DISPLAY &&
                                  glCreateShader != nullptr && glGenVertexArrays != nullptr);
    if (!loaded) {
        std::string message = std::string("window: cannot load OpenGL: ") +
                              reinterpret_cast<const char*>(glewGetErrorString(glewStatus));
        close();
        return Status::Fail(message);
    }
    // Asks the context itself which version it has: 3.2 is refused, while 3.3 and 4.1 pass.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) {
        close();
        return Status::Fail("window: OpenGL 3.3 is not available");
    }
    // Published last, so a failed create() never shows up through current() and its close() leaves
    // Screen alone.
    current_ = this;
    shouldClose_ = false;
    updateScreenSize();
    return Status::Ok();
}

// Goes in reverse order of creation: the context before its window, the window before the video
// subsystem. Each step checks its own member, so this works on a half-opened window and does
// nothing harmful when called twice.
void Window::close() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    offscreen_ = false;
    // Only the published window gives the screen size back, to the 720 by 1280 default.
    if (current_ == this) {
        current_ = nullptr;
        Screen::reset();
    }
}

Status Window::setFullscreen(bool fullscreen) {
    if (!window_) {
        return Status::Fail("window: no window is open");
    }
    // Compares with the window's real state rather than the stored option, so asking for the mode
    // it already has makes no SDL mode change.
    if (fullscreen == this->fullscreen()) {
        return Status::Ok();
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return Status::Fail(std::string("window: cannot change the window mode: ") +
                            SDL_GetError());
    }
    options_.fullscreen = fullscreen;
    updateScreenSize();
    return Status::Ok();
}

// The desktop fullscreen flag includes the plain fullscreen bit, so this one test covers both
// modes.
bool Window::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::makeCurrent() {
    if (window_ && context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    }
}

void Window::updateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero size is skipped and the last good one kept; Screen::setSize would otherwise turn it
    // into 1.
    if (w > 0 && h > 0) {
        Screen::setSize(w, h);
    }
}

// Drains the whole SDL queue. Closing only raises a flag here; the window stays open until close()
// is called. Handlers receive every event, including quit and those meant for other windows.
void Window::pollEvents() {
    if (!window_) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            shouldClose_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.windowID == SDL_GetWindowID(window_)) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                shouldClose_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       event.window.event == SDL_WINDOWEVENT_RESIZED) {
                updateScreenSize();
            }
        }
        // By index: a handler may register another one while it runs.
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            // Called through a copy: registering a handler may reallocate the list, and a handler
            // that removes itself would otherwise be destroyed while it runs.
            EventHandler handler = handlers_[i].second;
            handler(event);
        }
    }
}

// Handles come from one counter shared with the overlays, so a number is not used in both lists.
int Window::addEventHandler(EventHandler handler) {
    int handle = nextHandle_++;
    handlers_.emplace_back(handle, std::move(handler));
    return handle;
}

// An unknown handle matches nothing and is ignored.
void Window::removeEventHandler(int handle) {
    std::erase_if(handlers_, [handle](const auto& h) { return h.first == handle; });
}

int Window::addOverlay(Overlay overlay) {
    int handle = nextHandle_++;
    overlays_.emplace_back(handle, std::move(overlay));
    return handle;
}

void Window::removeOverlay(int handle) {
    std::erase_if(overlays_, [handle](const auto& o) { return o.first == handle; });
}

// Runs in the order of registration, by index and through a copy for the same reasons as the event
// handlers.
void Window::runOverlays() {
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        Overlay overlay = overlays_[i].second;
        overlay();
    }
}

// Falls back to 60 when SDL cannot tell or reports no rate. If the window's display cannot be
// found, display 0 is asked instead.
int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 ||
        mode.refresh_rate <= 0) {
        return 60;
    }
    return mode.refresh_rate;
}

// In SDL's window units, which on a high-density display can be fewer than the pixels drawn; 0
// without a window.
int Window::width() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    return h;
}

// In real pixels, the unit that viewports and Screen use; 0 without a window.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return h;
}

// Does nothing for a hidden window. A scene drawer is handed the size and does its own clearing;
// only without one is the frame cleared to black here.
void Window::drawFrame() {
    if (!window_ || options_.hidden) {
        return;
    }
    DriverAllocations driver;
    const auto start = std::chrono::steady_clock::now();
    makeCurrent();
    int w = drawableWidth(), h = drawableHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (sceneDrawer_) {
        sceneDrawer_(w, h);
    } else {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    runOverlays();
    SDL_GL_SwapWindow(window_);
    // The time includes the buffer swap, so with vsync on it can also hold the wait for the
    // display.
    drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Renders a fresh frame into its own framebuffer instead of reading the window, so it also works
// for a hidden window. It calls the same scene drawer and overlays as drawFrame() but swaps
// nothing and adds nothing to the draw time.
Result<Window::Picture> Window::capture() {
    if (!window_) {
        return Status::Fail("screenshot: no window is open");
    }
    DriverAllocations driver;
    makeCurrent();
    Picture picture;
    const int width = picture.width = drawableWidth();
    const int height = picture.height = drawableHeight();
    if (width <= 0 || height <= 0) {
        return Status::Fail("screenshot: the window has no drawable area");
    }
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Depth and stencil share one buffer with the bit depths asked of the window, 24 and 8, so
    // drawers find the same tests available.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, width, height);
        if (sceneDrawer_) {
            sceneDrawer_(width, height);
        } else {
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        runOverlays();
        // The drawers may have bound their own framebuffers.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // Four bytes per pixel, with the product widened to size_t before it is multiplied: 720 by
        // 1280 takes 3,686,400 bytes.
        std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * height * 4);
        // Rows are packed without padding, which the row length used in the copy below relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<unsigned char>& rgba = picture.rgba;
        rgba.resize(bottomUp.size());
        std::size_t row = static_cast<std::size_t>(width) * 4;
        // OpenGL returns the bottom row first while the picture starts at the top, so with a
        // height of 1280 row 0 is copied from row 1279.
        for (int y = 0; y < height; ++y) {
            std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                        bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
        }
        // The picture is opaque whatever the drawers left in the alpha channel.
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
    }
    // Reached whether or not the framebuffer was complete, so the temporary objects are freed
    // before the failure is returned. The window's own framebuffer is bound again for later
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    if (!complete) {
        return Status::Fail("screenshot: cannot render off-screen");
    }
    return picture;
}

// A failed capture passes its status on and no file is written; otherwise the result is that of
// the PNG writer.
Status Window::screenshot(const std::string& path) {
    const Result<Picture> picture = capture();
    if (!picture) {
        return picture.status();
    }
    return PngWriter::write(path, picture->width, picture->height, picture->rgba);
}

} // namespace platform
