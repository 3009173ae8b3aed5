#pragma once

#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/core/TimeScaleHold.hpp"
#include "platform/ui/GamePause.hpp"
#include "platform/ui/PanelFocus.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <functional>
#include <memory>

namespace platform {

class AdOverlay;
class AdScreen;
class Button;
class GameObject;
class ImGuiOverlay;
class InputSystem;
class Scene;
class Window;

// The screen interface's part of the frame: right after input is taken in, a pointer that
// goes down on a button presses it and one that comes up on the same button clicks it, in the
// window and headless alike; the keys and the game pad work the front-most Panel (PanelFocus);
// and Escape or the pad's Start that no panel takes, or the window losing the focus, raise a
// pause request (GamePause). In the window it also draws every active element (attachWindow).
class UiSystem : public Subsystem {
public:
    UiSystem();
    ~UiSystem() override;

    // The screen interface of the running engine, or null.
    static UiSystem* current();

    void beginFrame(float unscaledDeltaTime) override;
    void sceneUnloading(Scene& scene) override;

    // The focused button of the front-most panel, and whether it is drawn as focused.
    Button* focusedButton() const { return focus_.focused(); }
    bool focusVisible() const { return focus_.visible(); }

    // The game's pause (GamePause is the facade game code uses).
    Event<PauseCause>& pauseRequested() { return pauseRequested_; }
    bool paused() const { return paused_; }
    void pause();
    void resume();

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
    void stepKeys(const InputSystem& in);

    Ref<Button> pressed_;
    int pressFinger_ = -1; // -1: the mouse
    std::unique_ptr<AdOverlay> adOverlay_;
    std::unique_ptr<ImGuiOverlay> overlay_;
    PanelFocus focus_;
    Event<PauseCause> pauseRequested_;
    TimeScaleHold pauseHold_;
    bool paused_ = false;
    bool wasFocused_;
};

} // namespace platform
