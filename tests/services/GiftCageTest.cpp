// A gift cage opening pauses the game for the interstitial it shows, and only when one shows.
#include "tests/services/ServicesFixture.hpp"

#include "actors/CageCrush.hpp"
#include "level/GameManager.hpp"

#include "platform/core/Time.hpp"

namespace servicestest {
namespace {

class GiftCage : public ServicesFixture {
protected:
    GiftCage() {
        const auto level = [](Scene& s) {
            addServices(s);
            s.CreateObject("Managers").AddComponent<GameManager>().setEnabled(false);
            s.CreateObject("GiftCage").AddComponent<CageCrush>().isGift = true;
        };
        useScenes({[](Scene& s) { addServices(s); }, level, level});
    }

    CageCrush& cage() {
        CageCrush* found = nullptr;
        engine.forEachObject([&](GameObject& o) {
            if (auto* c = o.GetComponent<CageCrush>()) {
                found = c;
            }
        });
        return *found;
    }
};

// In a later level the loaded interstitial shows, the game waits at time scale 0, and the ad's
// close sets it going again.
TEST_F(GiftCage, PausesForTheInterstitialItShows) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    cage().GiftOpen();
    EXPECT_TRUE(GameManager::Instance->isRewardIngameDiamond);
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    ASSERT_TRUE(runUntil([] { return platform::Time::timeScale() == 1.f; }, 10.f));
}

// The hub shows no interstitial in the first level: the cage must not pause a game that nothing
// would ever set going again.
TEST_F(GiftCage, LeavesTheGameRunningWhereNoInterstitialShows) {
    start(1);
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    cage().GiftOpen();
    EXPECT_TRUE(GameManager::Instance->isRewardIngameDiamond);
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    run(5.f);
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
}

} // namespace
} // namespace servicestest
