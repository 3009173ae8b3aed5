/*
 * Checks two timed effects by running the engine for set times: coins that fly to a target on the
 * canvas, and a video player that follows its clip's length. Both report through events, which the
 * tests count to show that each end is reported once and no dropped run reports one.
 */
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CoinFlight.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/VideoClip.hpp"
#include "platform/ui/VideoPlayer.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class CoinFlightTest : public ::testing::Test {
protected:
    // The icon hangs 60 in from the top right corner, so the coins fly towards (660, 1220) on this
    // 720 x 1280 screen.
    CoinFlightTest() {
        Screen::setSize(720, 1280);
        auto& canvas = engine.activeScene().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& icon = engine.activeScene().CreateObject("coinTotalImage", &canvas);
        auto& r = icon.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = {1.f, 1.f};
        r.anchoredPosition = {-60.f, -60.f};
        auto& fx = engine.activeScene().CreateObject("coinParticle", &canvas);
        flight = &fx.AddComponent<CoinFlight>();
        flight->target = &icon;
        flight->count = 8;
        flight->duration = 1.f;
        flight->onParticleArrived.AddListener([this] { ++arrived; });
        flight->onComplete.AddListener([this] { ++completed; });
    }
    // The screen size is kept class-wide and would otherwise carry over into later tests.
    ~CoinFlightTest() override { Screen::reset(); }
    void run(float seconds) { engine.run(seconds, 1.f / 60.f); }

    Engine engine;
    CoinFlight* flight = nullptr;
    int arrived = 0;
    int completed = 0;
};

TEST_F(CoinFlightTest, CoinsReachTheTargetAndTheFlightCompletesOnce) {
    flight->Play({360.f, 640.f, 0.f}, true, false, false);
    EXPECT_TRUE(flight->isPlaying());
    ASSERT_EQ(flight->particles().size(), 8u);
    run(0.5f);
    EXPECT_EQ(completed, 0);
    // Midway the coins have left the centre towards the top right.
    float furthest = 0.f;
    // The sum of x and y grows towards the top right: 1000 at the start, 1880 at the target.
    for (const auto& p : flight->particles()) {
        furthest = std::max(furthest, p.position.x + p.position.y);
    }
    EXPECT_GT(furthest, 360.f + 640.f + 100.f);
    // 1.05 s in total, just past the flight's one second.
    run(0.55f);
    EXPECT_FALSE(flight->isPlaying());
    EXPECT_EQ(arrived, 8);
    EXPECT_EQ(completed, 1);
    run(1.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(CoinFlightTest, WithoutTheTargetFlagCoinsBurstInPlaceAndStillComplete) {
    flight->Play({360.f, 640.f, 0.f}, false, false, false);
    run(1.1f);
    // Arrivals are counted only for coins sent to the target, while completion is reported either
    // way.
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(CoinFlightTest, RunsInGameTimeAndARestartDropsTheFirstFlight) {
    engine.setTimeScale(0.f);
    flight->Play({360.f, 640.f, 0.f}, true, false, false);
    // Twice the duration, but at time scale 0 the flight must not move on.
    run(2.f);
    EXPECT_TRUE(flight->isPlaying());
    EXPECT_EQ(completed, 0);
    engine.setTimeScale(1.f);
    run(0.5f);
    // With the last flag false a new flight replaces the coins in the air, so there are 8 and not
    // 16. With it true the new 8 join them, and the 16 share one completion.
    flight->Play({100.f, 100.f, 0.f}, true, false, false);
    EXPECT_EQ(flight->particles().size(), 8u);
    flight->Play({100.f, 100.f, 0.f}, true, false, true);
    EXPECT_EQ(flight->particles().size(), 16u);
    run(1.1f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(arrived, 16);
}

TEST(VideoPlayerModel, PlaysForItsLengthAndLoopsOrStops) {
    Engine engine;
    VideoClip clip("tutorial", 2.f);
    VideoClip second("tutorial2", 1.f);
    auto& o = engine.activeScene().CreateObject("tutvideo1");
    // Kept inactive while the clip and looping are set, since the player starts as soon as it
    // awakes.
    o.SetActive(false);
    auto& player = o.AddComponent<VideoPlayer>();
    player.clip = &clip;
    player.isLooping = false;
    int ends = 0;
    player.loopPointReached.AddListener([&] { ++ends; });
    o.SetActive(true); // plays on awake
    EXPECT_TRUE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.length(), 2.0);
    engine.run(1.f);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 1.0, 0.02);
    player.clip = &second; // switching clips starts the new one from the top
    engine.run(0.5f);
    EXPECT_NEAR(player.time(), 0.5, 0.02);
    // 1.1 s into the one-second clip. The first clip was left halfway, so only this end counts.
    engine.run(0.6f);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(ends, 1);

    player.isLooping = true;
    player.Play();
    // 2.5 s pass the end of the one-second clip twice, which takes the count from 1 to 3.
    engine.run(2.5f);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(ends, 3);
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), 0.0);
}

} // namespace
