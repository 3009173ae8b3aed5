#include "tests/services/ServicesFixture.hpp"

namespace servicestest {
namespace {

// A run that goes through every service: the reporters' start-up, the ads of every kind with
// their loads, shows, rewards and closes, the level reports, and a second scene with its
// duplicate hub.
class Secrets : public ::testing::WithParamInterface<bool>, public ServicesFixture {
protected:
    Secrets() {
        const bool testAds = GetParam();
        auto fill = [testAds](Scene& s) {
            addServices(s).GetComponent<PluginEssentials>()->showTestAds = testAds;
        };
        useScenes({fill, fill, fill});
    }
};

TEST_P(Secrets, NoKeyOrIdentifierReachesTheLogOrTheAnalyticsRecord) {
    start(0);
    ASSERT_TRUE(runUntil([&] { return hub().rewardedLoaded() && hub().interstitialLoaded(); }));
    EXPECT_EQ(hub().androidBannerID, platform::ServiceSettings::current().value(
                                         GetParam() ? "testAndroidBannerID" : "androidBannerID"));
    hub().ShowBannerAds();
    hub().LevelStarted("0");
    ASSERT_TRUE(engine.loadNow(2));
    run(1.f);
    hub().ShowInterstitialAds();
    run(4.f);
    hub().ShowRewardedAds();
    run(7.f);
    hub().LevelCompleted("2");
    hub().LevelFailed("2");
    const auto c = network().counts();
    ASSERT_EQ(c.interstitial.closes + c.rewarded.closes, 2);
    ASSERT_EQ(c.banner.loads, 1);

    Lines everything = log.lines();
    const Lines recorded = services.analytics->lines();
    everything.insert(everything.end(), recorded.begin(), recorded.end());
    const auto secrets = platform::ServiceSettings::current().secretValues();
    ASSERT_EQ(secrets.size(), 19u);
    for (const std::string& secret : secrets) {
        for (const std::string& line : everything) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTestAds, Secrets, ::testing::Bool());

} // namespace
} // namespace servicestest
