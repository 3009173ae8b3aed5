#pragma once

struct ImFont;
struct ImGuiContext;

namespace platform {

class AdOverlay;
class Window;

// The window's drawing of the screen interface: every frame, in the window's overlay (after
// the 3D scene), draws each active element of every canvas from its component models with
// Dear ImGui, then the joystick and the off-screen arrows. It draws only; presses and clicks
// are the UiSystem's, the same in the window and headless.
class ImGuiOverlay {
public:
    explicit ImGuiOverlay(Window& window);
    ~ImGuiOverlay();
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    bool ok() const { return ok_; }
    // Drawn last, over everything.
    void setAdOverlay(const AdOverlay* ads) { ads_ = ads; }

private:
    void draw();

    Window& window_;
    const AdOverlay* ads_ = nullptr;
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    int overlay_ = 0;
    int events_ = 0;
    bool ok_ = false;
};

} // namespace platform
