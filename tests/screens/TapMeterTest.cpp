/*
 * Taps a meter built in a one-scene engine and measures, frame by frame, how far a tap fills the
 * bar, how fast it drains and what the game manager shows meanwhile. The constructor loads the
 * scene and runs its first frame, so a test begins with the meter already started. A test injects
 * a tap, steps a frame, lets the rise run out and then counts frames of draining.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "level/GameManager.hpp"
#include "platform/ui/Image.hpp"
#include "screens/barMeterScript.hpp"

namespace screenstest {
namespace {

// The tap meter of the giant-crush finish, with its fill image and hand hint.
class TapMeter : public ScreensFixture {
protected:
    TapMeter() {
        useScenes({[](Scene& s) {
            // Disabled, as the tests only read canAddPower and sliderPower from it.
            add<GameManager>(s, "GameManager").setEnabled(false);
            auto& meter = add<barMeterScript>(s, "Meter");
            meter.inside =
                s.CreateObject("Fill", &meter.gameObject()).AddComponent<platform::Image>();
            meter.hand = s.CreateObject("Hand", &meter.gameObject());
            // Hidden here so that the first test can tell the meter itself brought it up.
            meter.hand->SetActive(false);
        }});
        start(0);
    }
    barMeterScript& meter() { return *Meter(); }
    barMeterScript* Meter() {
        return engine.activeScene().Find("Meter")->GetComponent<barMeterScript>();
    }
    GameManager& gm() { return *GameManager::Instance.get(); }
    void tap() { input->injectTap(0.5f, 0.5f); }
    // Frames until the meter stops rising (the rise's last frame included).
    double riseSeconds() {
        double t = 0.0;
        while (meter().timer > 0.f) {
            frame();
            t += kFrame;
        }
        return t;
    }
};

TEST_F(TapMeter, OneTapRisesByEightThenTheBarDrainsInAboutAFifteenthOfASecond) {
    EXPECT_TRUE(meter().hand->activeSelf());
    tap();
    frame();
    EXPECT_FALSE(gm().canAddPower) << "rising";
    riseSeconds();
    EXPECT_NEAR(meter().fillamount, 8.f, 40.f * kFrame);
    EXPECT_NEAR(gm().sliderPower, 0.08f, 0.4f * kFrame);
    double drained = 0.0;
    // The one-second cap turns a bar that never empties into a failed check instead of an endless
    // loop.
    while (meter().fillamount > 0.f && drained < 1.0) {
        frame();
        drained += kFrame;
        EXPECT_TRUE(gm().canAddPower) << "draining";
    }
    // 8 drained at 120 a second takes 0.067 s, a little over four frames; the tolerance absorbs
    // the rounding to whole frames.
    EXPECT_NEAR(drained, 0.07, 1.5 * kFrame);
    EXPECT_EQ(meter().fillamount, 0.f);
    EXPECT_EQ(meter().inside->fillAmount, 0.f);
}

TEST_F(TapMeter, ALongStreakStoresMoreThanAFullBarWhichStaysFullAfterwards) {
    // A tap every 0.15 s for 5 s.
    const int every = static_cast<int>(0.15f / kFrame + 0.5f);
    // 0.15 s rounds to 10 frames, so 320 frames hold 32 taps, close enough together that the meter
    // is still rising when the next one comes.
    for (int i = 0; i < static_cast<int>(5.f / kFrame); ++i) {
        if (i % every == 0) {
            tap();
        }
        frame();
        EXPECT_FALSE(gm().canAddPower);
    }
    riseSeconds();
    EXPECT_NEAR(meter().fillamount, 206.f, 6.f);
    // The stored amount passes 200, but the image and the power handed to the game stop at 1.
    EXPECT_EQ(meter().inside->fillAmount, 1.f);
    EXPECT_EQ(gm().sliderPower, 1.f);
    // Full until the surplus over 100 has drained at 120 a second.
    const double surplus = (meter().fillamount - meter().totalfill) / 120.0;
    double full = 0.0;
    while (meter().inside->fillAmount >= 1.f) {
        frame();
        full += kFrame;
    }
    EXPECT_NEAR(full, surplus, 2.0 * kFrame);
    // From 206, the surplus of 106 at 120 a second lasts about 0.88 s.
    EXPECT_NEAR(full, 0.9, 0.06);
}

} // namespace
} // namespace screenstest
