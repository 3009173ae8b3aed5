#pragma once

namespace platform {

// What the player sees of the ads right now: the full-screen ad that covers the game, if any,
// and the banner strip. Read by the ad overlay of the window every frame.
struct AdScreenState {
    enum class Kind { None, Interstitial, Rewarded };

    Kind fullScreen = Kind::None;
    double shownFor = 0.0;      // seconds since the full-screen ad came up
    double closableAfter = 0.0; // from then on the player may close it
    double rewardAfter = 0.0;   // a rewarded ad pays once watched this long
    bool rewardEarned = false;
    bool testAd = false;

    bool banner = false; // a loaded banner is on the screen
    float bannerHeight = 0.f;
    bool bannerTestAd = false;
};

// The presentation side of an ad network that draws its ads through the game's window.
class AdScreen {
public:
    virtual ~AdScreen() = default;
    virtual AdScreenState state() const = 0;
    // The player closes the full-screen ad (when it may be closed). A rewarded ad closed before
    // its end pays nothing.
    virtual void closeByPlayer() = 0;
};

} // namespace platform
