/*
 * Places, words and draws the ad card and the banner, and turns pointer input into a request to
 * close the ad. layout() and texts() work from their arguments alone, and both takePointer() and
 * draw() go through them, so the close button is hit where it is drawn as long as draw() is given
 * the height of the screen. Between frames only pressed_ is kept here: takePointer() sets it and
 * draw() reads it to darken the button. Rectangles are in screen pixels with y up until draw()
 * converts them.
 */
#include "platform/ui/AdOverlay.hpp"

#include "platform/input/InputSystem.hpp"
#include "platform/render/Screen.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Kind = AdScreenState::Kind;

// Whole seconds left, rounded up and at least 1, so a countdown does not show 0 while it still
// waits. The small subtraction stops rounding noise from adding a second: until 5 and now
// 1.9999999 differ by 3.0000001, which gives 3 and not 4.
int secondsLeft(double until, double now) {
    return std::max(1, static_cast<int>(std::ceil(until - now - 1e-6)));
}

ImU32 rgba(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

} // namespace

// Sizes are shares of the screen, so the card keeps its proportions to it. On 1000 x 2000 pixels
// the card spans (60, 160) to (940, 1840) and the close button (600, 1660) to (900, 1790), which
// is the upper right corner because y points up. Parts that are not shown keep their default
// rectangle.
AdOverlay::Layout AdOverlay::layout(glm::vec2 size, const AdScreenState& state) {
    Layout l;
    if (state.fullScreen != Kind::None) {
        const glm::vec2 margin(size.x * 0.06f, size.y * 0.08f);
        l.card = {margin, size - margin};
        const glm::vec2 button(size.x * 0.3f, size.y * 0.065f);
        const glm::vec2 inset(size.x * 0.04f, size.y * 0.025f);
        l.closeButton = {{l.card.max.x - inset.x - button.x, l.card.max.y - inset.y - button.y},
                         {l.card.max.x - inset.x, l.card.max.y - inset.y}};
    }
    if (state.banner) {
        // The banner is cut to the screen's height when the state asks for more.
        l.banner = {{0.f, 0.f}, {size.x, std::min(size.y, state.bannerHeight)}};
    }
    return l;
}

// Derives the wording and `closable` together, so the label and what takePointer() accepts agree.
// Without a full-screen ad only the title and the note are filled in, and `closable` stays false.
AdOverlay::Texts AdOverlay::texts(const AdScreenState& state) {
    Texts t;
    t.title = "Advertisement";
    if (state.fullScreen == Kind::None) {
        t.note = state.bannerTestAd ? "Test ad" : "";
        return t;
    }
    t.note = state.testAd ? "Test ad" : "";
    if (state.fullScreen == Kind::Interstitial) {
        // Uses the same tolerance as secondsLeft(). With closableAfter at 5, a shownFor of 4.2
        // still reads "Close in 1", and the label turns to "Close" as shownFor reaches 5.
        t.closable = state.shownFor + 1e-6 >= state.closableAfter;
        t.status =
            t.closable
                ? ""
                : "Closes in " + std::to_string(secondsLeft(state.closableAfter, state.shownFor));
        t.close = t.closable ? "Close"
                             : "Close in " +
                                   std::to_string(secondsLeft(state.closableAfter, state.shownFor));
        return t;
    }
    // Any full-screen kind other than an interstitial can be closed at all times; the texts tell
    // what closing costs. "Reward earned" follows the flag and not the clock, so if rewardAfter
    // passes before the flag is set, the countdown holds at 1.
    t.closable = true;
    if (state.rewardEarned) {
        t.status = "Reward earned";
        t.close = "Close";
    } else if (state.rewardAfter > 0.0) {
        t.status = "Reward in " + std::to_string(secondsLeft(state.rewardAfter, state.shownFor));
        t.close = "Skip (no reward)";
    } else {
        t.status = "No reward";
        t.close = "Close";
    }
    return t;
}

// Returns true for as long as a full-screen ad is up, whether or not anything was pressed. Closing
// takes a press and a release that are both inside the button, and `closable` is checked at the
// release only: a press made during the countdown and let go after it closes the ad.
bool AdOverlay::takePointer(const InputSystem& input) {
    const AdScreenState s = screen_.state();
    if (s.fullScreen == Kind::None) {
        // Forgets a press that was held when the ad went away, so that it cannot count towards the
        // next ad.
        pressed_ = false;
        return false;
    }
    const Layout l =
        layout({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, s);
    bool down = false;
    bool up = false;
    glm::vec2 at(0.f);
    for (const Touch& t : input.touches()) {
        if (t.phase == TouchPhase::Began) {
            down = true;
            at = t.position;
        } else if (t.phase == TouchPhase::Ended) {
            up = true;
            at = t.position;
        }
    }
    // The mouse is read only in a frame without touches, so the two sources are not mixed.
    if (input.touches().empty()) {
        if (input.mouseDeviceDown(0)) {
            down = true;
            at = input.mouseDevicePosition();
        } else if (input.mouseDeviceUp(0)) {
            up = true;
            at = input.mouseDevicePosition();
        }
    }
    // Each new press is judged afresh: one that starts outside the button clears pressed_, so
    // sliding onto the button and letting go there does not close the ad.
    if (down) {
        pressed_ = l.closeButton.contains(at);
    }
    if (up) {
        if (pressed_ && l.closeButton.contains(at) && texts(s).closable) {
            screen_.closeByPlayer();
        }
        // A release ends the press wherever it lands; the next click has to begin on the button
        // again.
        pressed_ = false;
    }
    return true;
}

void AdOverlay::draw(ImDrawList* dl, ImFont* font, float sx, float sy, float height) const {
    const AdScreenState s = screen_.state();
    if (s.fullScreen == Kind::None && !s.banner) {
        return;
    }
    const glm::vec2 size(static_cast<float>(Screen::width()), height);
    const Layout l = layout(size, s);
    const Texts t = texts(s);
    // Flips y, since ImGui counts downwards: with a height of 1000 and sy of 0.5, a y of 900
    // becomes 50. The upper edge of a rectangle is therefore its max.y, which is why topLeft pairs
    // min.x with max.y.
    auto point = [&](glm::vec2 p) { return ImVec2(p.x * sx, (height - p.y) * sy); };
    auto topLeft = [&](const ScreenRect& r) { return point({r.min.x, r.max.y}); };
    auto bottomRight = [&](const ScreenRect& r) { return point({r.max.x, r.min.y}); };
    // Text centred on a point, made smaller where it would be wider than `room`.
    auto centred = [&](const std::string& text, float size, ImVec2 centre, ImU32 colour,
                       float room = FLT_MAX) {
        if (text.empty()) {
            return;
        }
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, text.c_str());
        // Scales the font by the overshoot: a text 400 wide at size 20 with room for 300 is drawn
        // at size 15. The extent is then measured again, because the centring below depends on it.
        if (extent.x > room && extent.x > 0.f) {
            size *= room / extent.x;
            extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, text.c_str());
        }
        dl->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f),
                    colour, text.c_str());
    };

    // A banner is held back while a full-screen ad is up, even when the state has both.
    if (s.banner && s.fullScreen == Kind::None) {
        const ImVec2 a = topLeft(l.banner);
        const ImVec2 b = bottomRight(l.banner);
        dl->AddRectFilled(a, b, rgba(0.93f, 0.93f, 0.95f, 1.f));
        dl->AddLine(a, ImVec2(b.x, a.y), rgba(0.6f, 0.6f, 0.65f, 1.f), 2.f);
        const std::string label = t.note.empty() ? t.title : t.title + " - " + t.note;
        centred(label, (b.y - a.y) * 0.35f, ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f),
                rgba(0.25f, 0.25f, 0.3f, 1.f), (b.x - a.x) * 0.9f);
    }
    if (s.fullScreen == Kind::None) {
        return;
    }
    // The game underneath is dimmed out entirely.
    dl->AddRectFilled(ImVec2(0.f, 0.f), point({size.x, 0.f}), rgba(0.f, 0.f, 0.f, 0.85f));
    const ImVec2 a = topLeft(l.card);
    const ImVec2 b = bottomRight(l.card);
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    dl->AddRectFilled(a, b, rgba(0.97f, 0.97f, 0.98f, 1.f), w * 0.04f);
    const ImVec2 mid((a.x + b.x) * 0.5f, a.y + h * 0.42f);
    centred(t.title, h * 0.06f, mid, rgba(0.15f, 0.15f, 0.2f, 1.f), w * 0.9f);
    centred(t.note, h * 0.04f, ImVec2(mid.x, mid.y + h * 0.08f), rgba(0.8f, 0.3f, 0.1f, 1.f));
    centred(t.status, h * 0.04f, ImVec2(mid.x, mid.y + h * 0.18f), rgba(0.3f, 0.3f, 0.35f, 1.f));
    // The countdown as a bar along the bottom of the card.
    const double until = s.fullScreen == Kind::Interstitial ? s.closableAfter : s.rewardAfter;
    // An ad without a wait gets no bar, which also keeps the division from having a zero divisor.
    // At 2 of 8 seconds progress is 0.25, and the fill covers 0.2 of the card's width out of the
    // track's 0.8.
    if (until > 0.0) {
        const float progress = static_cast<float>(std::clamp(s.shownFor / until, 0.0, 1.0));
        const float y = b.y - h * 0.05f;
        dl->AddRectFilled(ImVec2(a.x + w * 0.1f, y), ImVec2(b.x - w * 0.1f, y + h * 0.015f),
                          rgba(0.8f, 0.8f, 0.85f, 1.f), h * 0.01f);
        dl->AddRectFilled(ImVec2(a.x + w * 0.1f, y),
                          ImVec2(a.x + w * 0.1f + w * 0.8f * progress, y + h * 0.015f),
                          rgba(0.2f, 0.55f, 0.95f, 1.f), h * 0.01f);
    }
    const ImVec2 ca = topLeft(l.closeButton);
    const ImVec2 cb = bottomRight(l.closeButton);
    // The pressed colour shows only once the ad can be closed; a press during the countdown keeps
    // the pale face although pressed_ is already set.
    const ImU32 face =
        t.closable ? (pressed_ ? rgba(0.25f, 0.25f, 0.3f, 1.f) : rgba(0.35f, 0.35f, 0.42f, 1.f))
                   : rgba(0.7f, 0.7f, 0.74f, 1.f);
    dl->AddRectFilled(ca, cb, face, (cb.y - ca.y) * 0.3f);
    centred(t.close, (cb.y - ca.y) * 0.42f, ImVec2((ca.x + cb.x) * 0.5f, (ca.y + cb.y) * 0.5f),
            rgba(1.f, 1.f, 1.f, 1.f), (cb.x - ca.x) * 0.9f);
}

} // namespace platform
