#include "tests/support/ShippedLevel.hpp"

#include "platform/input/KeyCode.hpp"
#include "platform/ui/Button.hpp"
#include "screens/KeyOpenChest.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"

namespace {

using platform::GameObject;
using platform::SaveStore;

bool shown(const platform::Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// The shipped screen of the first level: the HUD hides its result panels on its first frame,
// and the key chest and the new-item popup still do their work at load.
class ShippedScreen : public shipped::ShippedLevel {
protected:
    static constexpr int kLevel = 1;

    Ui& ui() { return *Ui::instance.get(); }
    int stored(const char* key) { return SaveStore::GetInt(key, -1); }
};

TEST_F(ShippedScreen, TheKeyChestHasItsGiftsDrawnTheFrameTheVictoryShowsIt) {
    SaveStore::SetInt("totalKey", 3);
    load(kLevel);
    frame();
    ASSERT_FALSE(shown(ui().victoryUi));
    KeyOpenChest* chest = KeyOpenChest::instance.get();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->refCount, 9);

    gm->Victory();
    ASSERT_TRUE(shown(ui().keyOpenPanel));
    const auto paid = [] {
        return SaveStore::GetInt("totalScore", 0) + SaveStore::GetInt("totalDiamond", 0);
    };
    const int before = paid();
    // The first mask, pressed before the chest's panel has had a frame of its own.
    chest->maskButtons[0]->Click();
    EXPECT_EQ(chest->buttonPressCount, 1);
    EXPECT_EQ(gm->totalKey, 2);
    EXPECT_EQ(paid(), before + chest->buttonValues[0]);
}

TEST_F(ShippedScreen, TheNewItemPopupPicksASecondAfterEveryLoadAlternatingItsKind) {
    load(kLevel);
    seconds(1.1f);
    EXPECT_EQ(stored("Check"), 1) << "the first pick is an accessory";
    load(kLevel);
    seconds(1.1f);
    EXPECT_EQ(stored("Check"), 0) << "the next a skin";
}

TEST_F(ShippedScreen, WithEveryItemOwnedTheVictoryAfterTwoClaimsIsTheClaimPanel) {
    SaveStore::SetInt("totalSkinUnlocked", 8);
    SaveStore::SetInt("totalAccessUnlocked", 10);
    SaveStore::SetInt("LoadCount", 2);
    load(kLevel);
    seconds(1.1f);
    EXPECT_TRUE(SnakePropsPopup::instance->isSkinTotalFinished);
    gm->Victory();
    EXPECT_TRUE(shown(ui().victorySubPanel));
    EXPECT_FALSE(shown(ui().snakeSkinPanel));
    EXPECT_EQ(stored("LoadCount"), 2);
}

} // namespace
