#pragma once

#include "platform/core/Ref.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <functional>
#include <memory>

namespace platform {

class AdOverlay;
class AdScreen;
class Button;
class GameObject;
class ImGuiOverlay;
class Window;

// The screen interface's part of the frame: right after input is taken in, a pointer that
// goes down on a button presses it and one that comes up on the same button clicks it, in the
// window and headless alike. In the window it also draws every active element (attachWindow).
class UiSystem : public Subsystem {
public:
    UiSystem();
    ~UiSystem() override;

    void beginFrame(float unscaledDeltaTime) override;

    // Draws the interface with Dear ImGui in the window's overlay, after the 3D scene.
    void attachWindow(Window& window);
    bool drawing() const { return overlay_ != nullptr; }
    // Shows the ads of a network that draws through the window (cards and banner strip) on top
    // of the interface; while a full-screen ad is up, the pointer is its alone.
    void attachAdScreen(AdScreen& screen);
    const AdOverlay* adOverlay() const { return adOverlay_.get(); }

    // Every active object under every enabled canvas with its rectangle on the screen,
    // canvases in drawing order, each depth first (parents before children, so later objects
    // draw on top).
    static void forEachActive(const std::function<void(GameObject&, const ScreenRect&)>& visit);

private:
    Ref<Button> pressed_;
    int pressFinger_ = -1; // -1: the mouse
    std::unique_ptr<AdOverlay> adOverlay_;
    std::unique_ptr<ImGuiOverlay> overlay_;
};

} // namespace platform
