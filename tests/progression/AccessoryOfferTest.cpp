/*
 * Wakes an accessory offer screen in the first level and checks which item it picks and what
 * accepting the pick does. The fixture saves the next position on sale, loads the level and builds
 * the screen asleep; a test finishes the wiring, activates it and lets 0.2 s pass before reading
 * the offer. The same steps serve both offer types, as the helper is a template.
 */
#include "tests/support/ShippedGame.hpp"

#include "platform/ui/Image.hpp"
#include "progression/ChestScript.hpp"
#include "progression/SnakeAccessProps.hpp"
#include "progression/SnakeAccessories.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/SnakePropsPopup.hpp"

namespace progressiontest {
namespace {

using platform::SaveStore;

// An accessory offer screen added to the first level: its pictures are the popup's accessory
// pictures, its candidates the accessory page's items from the next one on sale.
class OfferScreen : public shipped::ShippedGame {
protected:
    template <class Offer> Offer& addOffer(int nextOnSale) {
        // Saved before the level opens, so that what is loaded with it can start from this
        // position.
        SaveStore::SetInt("UnlockIndexValueAccess", nextOnSale);
        open("Level1");
        platform::GameObject& screen = engine.activeScene().CreateObject("OfferScreen");
        screen.SetActive(false); // filled in before it wakes
        Offer& offer = screen.AddComponent<Offer>();
        offer.snakeImage = SnakePropsPopup::instance->snakeImageAccess;
        offer.SnakeDisplayImage = engine.activeScene().CreateObject("Picture", &screen);
        offer.SnakeDisplayImage->template AddComponent<platform::Image>();
        return offer;
    }
    static int offeredItem(const AccessoryOffer& offer) {
        // Without an unlock button there is no offer, told as -1, which no item position uses.
        const platform::Button* b = offer.unlockButton.get();
        return b ? b->gameObject().GetComponent<RewardUnlockChecker>()->id : -1;
    }
};

TEST_F(OfferScreen, TwoCandidatesAlwaysOfferTheSecondAndNoneOfferNothing) {
    // Starting at 8 leaves items 8 and 9, and the second, 9, is the only pick allowed; starting at
    // 10 leaves none.
    for (const int next : {8, 10}) {
        SCOPED_TRACE(next);
        ChestScript& chest = addOffer<ChestScript>(next);
        chest.gameObject().SetActive(true);
        frame();
        seconds(0.2f);
        const auto* image = chest.SnakeDisplayImage->GetComponent<platform::Image>();
        if (next == 8) {
            EXPECT_EQ(offeredItem(chest), 9);
            ASSERT_NE(image->sprite, nullptr);
        } else {
            EXPECT_EQ(offeredItem(chest), -1) << "no candidate left: no offer";
            EXPECT_EQ(image->sprite, nullptr);
        }
    }
}

TEST_F(OfferScreen, KeepingItGrantsTheAccessoryAndEndsTheLevel) {
    SnakeAccessProps& offer = addOffer<SnakeAccessProps>(0);
    offer.keepItBtn = engine.activeScene()
                          .CreateObject("Keep", &offer.gameObject())
                          .AddComponent<platform::Button>();
    // The screen makes its pick when the scene gave it candidates to start from.
    offer.snakeSkin.push_back(offer.snakeImage[0]);
    offer.selectButton.push_back(SnakeAccessories::instance->selectSkinBtns[0]);
    offer.gameObject().SetActive(true);
    frame();
    seconds(0.2f);
    const int item = offeredItem(offer);
    // Item 0 is the next one on sale here, so a valid pick starts at 1; this also stops a -1 from
    // indexing the buttons below.
    ASSERT_GE(item, 1) << "never the next one on sale while others remain";
    ASSERT_TRUE(press(offer.keepItBtn.get()));
    EXPECT_TRUE(SnakeAccessories::instance->selectSkinBtns[static_cast<std::size_t>(item)]
                    ->gameObject()
                    .GetComponent<RewardUnlockChecker>()
                    ->isUnlocked);
    // The key counts from one: item 3 is saved as rewardAccessSkin4.
    EXPECT_EQ(saved("rewardAccessSkin" + std::to_string(item + 1)), 1);
    EXPECT_EQ(gm->_victoryRuns, 1);
}

} // namespace
} // namespace progressiontest
