/*
 * Buys the size, loader and eat upgrades of the level's panel with gold or by a rewarded ad, and
 * checks levels, prices, labels, saved values and the look of the buttons. The gold is saved
 * before the level opens, and a press then takes one of two paths: with enough gold it pays at
 * once, otherwise an ad is shown and the upgrade follows when that pays. Paid upgrades raise the
 * next price, rewarded ones leave it alone.
 */
#include "tests/support/ShippedGame.hpp"

#include "platform/render/Sprite.hpp"
#include "platform/ui/Image.hpp"
#include "progression/Upgrades.hpp"
#include "screens/Ui.hpp"
#include "snake/EatScript.hpp"

#include <cmath>

namespace progressiontest {
namespace {

using platform::SaveStore;

// The upgrade panel of the first level, as it shows before the first touch.
class UpgradePanel : public shipped::ShippedGame {
protected:
    void openWith(int gold) {
        SaveStore::SetInt("totalScore", gold);
        open("Level1");
    }
    Upgrades& panel() { return *Upgrades::instance.get(); }
    platform::Button* button(const char* which) {
        // Compared as a string, not by pointer; a name other than "size" or "loader" gives the eat
        // button.
        const std::string w = which;
        return (w == "size"     ? panel().snakeLengthButton
                : w == "loader" ? panel().snakeSwallowLoaderButton
                                : panel().snakeEatModifierButton)
            .get();
    }
    // A press that the gold does not pay for is paid by a rewarded ad: wait for it.
    void pressAndAwaitTheAd(const char* which) {
        // Waits for a loaded ad first, because the press has to show it at once for the 6 s below
        // to cover its 5 s.
        ASSERT_TRUE(runUntil([this] { return rewardedLoaded(); }, 3.f));
        ASSERT_TRUE(press(button(which)));
        seconds(6.f); // the ad pays at 5 s
    }
};

TEST_F(UpgradePanel, AFreshInstallShowsTheFirstLevelOfEachUpgradeAndItsPrice) {
    openWith(0);
    EXPECT_EQ(textOf(panel().snakeSizeText), "Lvl 1 : x 1");
    EXPECT_EQ(textOf(panel().snakeLoadText), "Load Time : x1");
    EXPECT_EQ(textOf(panel().snakeEatText), "Eat : x1");
    EXPECT_EQ(textOf(panel().goldTextForSnakeSize), "100");
    EXPECT_EQ(textOf(panel().goldTextForSnakeLoader), "100");
    EXPECT_EQ(textOf(panel().goldTextForSnakeEat), "500");
    for (const char* key : {"goldForNextLevel", "goldForLoader", "goldForEat"}) {
        EXPECT_GT(saved(key), 0) << key << " is written on first use";
    }
}

TEST_F(UpgradePanel, PaidAndRewardedUpgradesRaiseLevelsPricesAndLabels) {
    // Two size upgrades paid with 300 gold, a third through a rewarded ad.
    openWith(300);
    // Taken before the presses, since the three upgrades together must add 0.003 to it.
    const float joint = gm->minDistBtwSnakeBodyJoints;
    // The two presses cost 100 and 200, which uses up the 300 gold exactly.
    ASSERT_TRUE(press(button("size")));
    ASSERT_TRUE(press(button("size")));
    EXPECT_EQ(gm->totalGold, 0);
    EXPECT_FALSE(panel().isSnakeSizeRewarded);
    pressAndAwaitTheAd("size");
    EXPECT_FALSE(panel().isSnakeSizeRewarded) << "the dispatcher consumed the flag";
    // Three upgrades from level 1 give level 4, and the size grows from 1 to 2.5, by 0.5 each. The
    // price stands at 300 after the two paid ones, and the ad leaves it there.
    EXPECT_EQ(textOf(panel().snakeSizeText), "Lvl 4 : x 2.5");
    EXPECT_EQ(textOf(panel().goldTextForSnakeSize), "300");
    EXPECT_EQ(saved("snakeLevel"), 4);
    EXPECT_EQ(SaveStore::GetFloat("snakeSize"), 2.5f);
    EXPECT_EQ(saved("goldForNextLevel"), 300);
    EXPECT_EQ(saved("totalScore"), 0);
    EXPECT_NEAR(gm->minDistBtwSnakeBodyJoints, joint + 0.003f, 1e-6f);
    EXPECT_NEAR(SaveStore::GetFloat("snakeLength"), joint + 0.003f, 1e-6f);
}

TEST_F(UpgradePanel, GoldEqualToThePriceBuysOneShortAsksForAnAd) {
    struct Case {
        const char* which;
        int price;
        const char* label;  // after one upgrade
        const char* priced; // the next price
    };
    const Case cases[] = {{"size", 100, "Lvl 2 : x 1.5", "200"},
                          {"loader", 100, "Load Time : x2", "200"},
                          {"eat", 500, "Eat : x2", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        // Exactly the price: bought, nothing left.
        SaveStore::Close();
        openWith(c.price);
        ASSERT_TRUE(press(button(c.which)));
        EXPECT_EQ(gm->totalGold, 0);
        EXPECT_EQ(saved("totalScore"), 0);
        // The labels of the panel of the level loaded last.
        auto label = [this, &c] {
            const std::string w = c.which;
            return textOf(w == "size"     ? panel().snakeSizeText
                          : w == "loader" ? panel().snakeLoadText
                                          : panel().snakeEatText);
        };
        auto price = [this, &c] {
            const std::string w = c.which;
            return textOf(w == "size"     ? panel().goldTextForSnakeSize
                          : w == "loader" ? panel().goldTextForSnakeLoader
                                          : panel().goldTextForSnakeEat);
        };
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(price(), c.priced);

        // One gold short: the same upgrade through a rewarded ad, and the gold stays.
        SaveStore::Close();
        // The save was emptied and the level is opened again, so the upgrade starts from its first
        // level and price with, for size, 99 gold.
        openWith(c.price - 1);
        pressAndAwaitTheAd(c.which);
        EXPECT_EQ(gm->totalGold, c.price - 1);
        EXPECT_EQ(saved("totalScore"), c.price - 1);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(price(), std::to_string(c.price)) << "a rewarded upgrade keeps the price";
    }
    // Still holds from the last case, eat, whose rewarded upgrade took the count from 1 to 2.
    EXPECT_EQ(EatScript::instance->eatCountModifier, 2);
    EXPECT_EQ(saved("eatCount"), 2);
}

TEST_F(UpgradePanel, HintsAndLooksFollowTheGoldUntilTheFirstTouch) {
    openWith(100);
    frame();
    // The sprite tells the two looks apart: one for an upgrade the gold can buy, the other for one
    // paid by an ad.
    auto look = [this](const char* which) {
        return button(which)->gameObject().GetComponent<platform::Image>()->sprite;
    };
    EXPECT_TRUE(shown(panel().HandSnakelevel)) << "gold equal to the price";
    EXPECT_TRUE(shown(panel().HandSnakeLoader));
    EXPECT_FALSE(shown(panel().HandSnakeEat));
    EXPECT_EQ(look("size"), panel().tempsize);
    EXPECT_TRUE(shown(panel().goldTextForSnakeSize));
    EXPECT_EQ(look("eat"), panel().snakeRewardSprite) << "500 is more than 100";
    EXPECT_FALSE(shown(panel().goldTextForSnakeEat));

    // Set straight on the manager with no press, so the change has to reach the panel through its
    // per-frame update.
    gm->totalGold = 99; // one below: the reward look
    frame();
    EXPECT_FALSE(shown(panel().HandSnakelevel));
    EXPECT_EQ(look("size"), panel().snakeRewardSprite);

    beginPlay();
    // 1000 gold would pay for eat at 500, so a panel still updating would change its button; the
    // old sprite shows that it has stopped.
    gm->totalGold = 1000;
    frame(3);
    EXPECT_FALSE(shown(panel().HandSnakelevel)) << "no more updates once play has begun";
    EXPECT_EQ(look("eat"), panel().snakeRewardSprite);
}

} // namespace
} // namespace progressiontest
