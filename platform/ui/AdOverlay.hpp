#pragma once

#include "platform/services/AdScreen.hpp"
#include "platform/ui/ScreenRect.hpp"

#include <glm/vec2.hpp>

#include <string>

struct ImDrawList;
struct ImFont;

namespace platform {

class InputSystem;

// The ads of a network that draws through the game's window: a full-screen ad is a plain card
// over the game ("Advertisement", a countdown, a close button; a test ad says so), a banner a
// strip along the bottom of the screen. While a full-screen ad is up it takes the pointer: the
// game's buttons under it get nothing, and a click on its close button closes it (a rewarded ad
// closed before its end pays nothing).
class AdOverlay {
public:
    struct Layout {
        ScreenRect card;
        ScreenRect closeButton;
        ScreenRect banner; // empty without a banner
    };
    struct Texts {
        std::string title;  // "Advertisement"
        std::string note;   // "Test ad" for a test ad, else empty
        std::string status; // the countdown, or what the ad has paid
        std::string close;  // the close button's label
        bool closable = false;
    };

    explicit AdOverlay(AdScreen& screen) : screen_(screen) {}

    // Where the parts go on a screen of `size` pixels (origin bottom left).
    static Layout layout(glm::vec2 size, const AdScreenState& state);
    static Texts texts(const AdScreenState& state);

    AdScreenState state() const { return screen_.state(); }
    // Called at the start of the frame's pointer handling: true while a full-screen ad covers
    // the game, so the game's buttons are not pressed.
    bool takePointer(const InputSystem& input);
    // Draws on top of everything else, in ImGui's coordinates (window points, y down): `sx`,
    // `sy` convert screen pixels, `height` is the screen's height in pixels.
    void draw(ImDrawList* list, ImFont* font, float sx, float sy, float height) const;

private:
    AdScreen& screen_;
    bool pressed_ = false;
};

} // namespace platform
