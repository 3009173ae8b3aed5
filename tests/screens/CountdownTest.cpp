/*
 * Checks the level countdown in the running game, from its number on screen to the defeat it
 * causes. It holds until play begins, shows seconds rounded down, and stops once the level is won.
 * openWith has to come first in each scenario, as it loads the level and finds the timer the later
 * steps read.
 */
#include "tests/support/ShippedGame.hpp"

#include "platform/physics/Collider.hpp"
#include "screens/Timer.hpp"
#include "screens/Ui.hpp"

namespace {

// The shipped timed vacuum level, with its countdown set before its first frame.
class Countdown : public shipped::ShippedGame {
protected:
    void openWith(float seconds) {
        load(indexOf("VacuumDash"));
        timer = engine.activeScene().Find("Canvas/InGameUi/Countdown")->GetComponent<Timer>();
        ASSERT_NE(timer, nullptr);
        timer->timer = seconds;
        frame();
    }
    std::string shownSeconds() { return textOf(timer->timerText); }
    Timer* timer = nullptr;
};

TEST_F(Countdown, ShowsWholeSecondsAndWaitsForTheFirstTouch) {
    openWith(30.7f);
    EXPECT_EQ(shownSeconds(), "30");
    seconds(1.f);
    EXPECT_EQ(shownSeconds(), "30");
    EXPECT_FLOAT_EQ(timer->timer, 30.7f) << "not running before play begins";
    beginPlay();
    seconds(1.f);
    EXPECT_EQ(shownSeconds(), "29");
    EXPECT_NEAR(timer->timer, 29.7f, 0.05f);
}

TEST_F(Countdown, AWonLevelFreezesItAndAnExpiredOneIsLostOutOfTime) {
    openWith(3.5f);
    beginPlay();
    seconds(1.f);
    gm->isVictory = true;
    const float frozen = timer->timer;
    seconds(3.f);
    EXPECT_EQ(timer->timer, frozen);
    EXPECT_FALSE(gm->isLevelFailed);

    openWith(1.5f);
    beginPlay();
    // 1.6 s overruns the 1.5 s set, so the exact 0 below shows that the time is held there and
    // does not run on to about -0.1.
    seconds(1.6f);
    EXPECT_EQ(timer->timer, 0.f);
    EXPECT_EQ(shownSeconds(), "0");
    EXPECT_TRUE(gm->isLevelFailed);
    seconds(1.2f);
    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_TRUE(shown(Ui::instance->defeatUi));
    EXPECT_EQ(textOf(Ui::instance->fellDownText), "Out of time");
}

} // namespace
