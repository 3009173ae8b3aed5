/*
 * Builds a small tutorial scene and follows it from load, through the delay before its panel
 * appears, to its close. Every test calls build() first, because it fills the scene, sets the
 * instance that tutorial() dereferences and runs the first frame. The time checks count from that
 * load.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/VideoClip.hpp"
#include "platform/ui/VideoPlayer.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Tutorial.hpp"

namespace screenstest {
namespace {

// A level's tutorial: its panel with a video player and the next and close buttons.
class TutorialPanel : public ScreensFixture {
protected:
    // The second clip is the only difference between the two set-ups: with clip2 null the tutorial
    // offers its close button at once, otherwise the next button comes first.
    void build(bool secondClip) {
        useScenes({[this, secondClip](Scene& s) {
            auto& tutorial = add<Tutorial>(s, "Tutorial");
            GameObject& panel = s.CreateObject("Panel");
            tutorial.tutvideo1 = panel;
            tutorial.Vplayer =
                s.CreateObject("Video", &panel).AddComponent<platform::VideoPlayer>();
            tutorial.Vplayer->clip = &first;
            tutorial.nextVideoBtn = s.CreateObject("Next", &panel).AddComponent<platform::Button>();
            tutorial.tutCloseBtn = s.CreateObject("Close", &panel).AddComponent<platform::Button>();
            tutorial.clip2 = secondClip ? &second : nullptr;
        }});
        start(0);
    }
    Tutorial& tutorial() { return *Tutorial::instance.get(); }
    // Reads the button's own switch, not its state in the hierarchy, so it gives an answer even
    // while the panel above it is still hidden.
    bool shown(const platform::Ref<platform::Button>& b) { return b->gameObject().activeSelf(); }

    platform::VideoClip first{"First", 3.f};
    platform::VideoClip second{"Second", 3.f};
};

TEST_F(TutorialPanel, OpensHalfASecondInAndOffersCloseOrFirstTheSecondClip) {
    for (const bool secondClip : {false, true}) {
        SCOPED_TRACE(secondClip ? "with a second clip" : "one clip");
        build(secondClip);
        EXPECT_TRUE(tutorial().istutorialOn);
        EXPECT_FALSE(tutorial().tutvideo1->activeSelf());
        EXPECT_EQ(shown(tutorial().tutCloseBtn), !secondClip);
        EXPECT_EQ(shown(tutorial().nextVideoBtn), secondClip);
        // Half a second is 32 frames and start() has run one; these 30 stop at the 31st, and the
        // two frames after them carry the clock past 0.5 s.
        run(0.5f - 2 * kFrame);
        EXPECT_FALSE(tutorial().tutvideo1->activeSelf());
        run(2 * kFrame);
        EXPECT_TRUE(tutorial().tutvideo1->activeSelf()) << "shown at 0.5 s";
        if (secondClip) {
            tutorial().nextVideoBtn->Click();
            EXPECT_EQ(tutorial().Vplayer->clip, &second);
            EXPECT_TRUE(shown(tutorial().tutCloseBtn));
            EXPECT_FALSE(shown(tutorial().nextVideoBtn));
        }
        tutorial().tutCloseBtn->Click();
        EXPECT_FALSE(tutorial().istutorialOn);
        EXPECT_FALSE(tutorial().tutvideo1->activeSelf());
    }
}

TEST_F(TutorialPanel, ClosedWithinTheFirstHalfSecondItNeverShows) {
    build(false);
    run(0.25f);
    tutorial().TutClose(); // its button is on the panel, not shown yet

    // Runs well past the half second, so an opening still waiting to happen would show the panel
    // and fail the test.
    run(1.f);
    EXPECT_FALSE(tutorial().istutorialOn);
    EXPECT_FALSE(tutorial().tutvideo1->activeSelf());
}

} // namespace
} // namespace screenstest
