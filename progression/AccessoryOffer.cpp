/*
 * Picks one accessory from the shop page, shows its picture and gives it away when asked.
 * SelectSkin has to run first, since it sets unlockButton, which Unlock uses to find the reward
 * marker and the slot. Unlock finishes with Victory whether or not there was an offer.
 */
#include "progression/AccessoryOffer.hpp"

#include "level/GameManager.hpp"
#include "level/SavedBatch.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "progression/SnakeAccessories.hpp"
#include "screens/RewardUnlockChecker.hpp"

#include <algorithm>

void AccessoryOffer::Reflect(platform::TypeBuilder<AccessoryOffer>& t) {
    t.field("totalSnakeSkinUnlockChecker", &AccessoryOffer::totalSnakeSkinUnlockChecker)
        .field("snakeSkin", &AccessoryOffer::snakeSkin)
        .field("selectButton", &AccessoryOffer::selectButton)
        .field("snakeImage", &AccessoryOffer::snakeImage)
        .field("SnakeDisplayImage", &AccessoryOffer::SnakeDisplayImage)
        .method("SelectSkin", &AccessoryOffer::SelectSkin)
        .method("Unlock", &AccessoryOffer::Unlock)
        .method("Victory", &AccessoryOffer::Victory);
}

using platform::GameObject;
using platform::Ref;

void AccessoryOffer::SelectSkin() {
    const SnakeAccessories* page = SnakeAccessories::instance.get();
    if (!page) {
        return;
    }
    const auto& buttons = page->selectSkinBtns;
    // The shorter list sets the limit; if either is empty, last is -1 and the loop does not run.
    const int last = static_cast<int>(std::min(snakeImage.size(), buttons.size())) - 1;
    for (int i = std::max(0, page->unlockIndex); i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        snakeSkin.push_back(snakeImage[at]);
        selectButton.push_back(buttons[at]);
        platform::Button* b = buttons[at].get();
        const RewardUnlockChecker* marker =
            b ? b->gameObject().GetComponent<RewardUnlockChecker>() : nullptr;
        // Both lists are pushed and popped together, so one index picks a picture and its button.
        // Candidates are added after whatever the lists already held.
        if (marker && marker->isUnlocked) {
            snakeSkin.pop_back();
            selectButton.pop_back();
        }
    }
    const int n = static_cast<int>(std::min(snakeSkin.size(), selectButton.size()));
    if (n == 0) {
        return; // nothing left to offer: no picture, no button
    }
    // A single candidate is taken directly, because a draw starting at 1 would miss index 0.
    unlockIndexValue = n == 1 ? 0 : platform::Random::Range(1, n);
    const auto at = static_cast<std::size_t>(unlockIndexValue);
    const GameObject* picture = snakeSkin[at].get();
    const auto* renderer = picture ? picture->GetComponent<platform::SpriteRenderer>() : nullptr;
    if (GameObject* display = SnakeDisplayImage.get()) {
        if (auto* image = display->GetComponent<platform::Image>()) {
            // A picture without a renderer clears the displayed sprite instead of leaving the
            // previous one.
            image->sprite = renderer ? renderer->sprite : nullptr;
        }
    }
    unlockButton = selectButton[at];
    Offered();
}

void AccessoryOffer::Unlock() {
    if (platform::Button* button = unlockButton.get()) {
        if (auto* marker = button->gameObject().GetComponent<RewardUnlockChecker>()) {
            // The grant is gathered in a batch and committed before the slot changes on screen.
            SavedBatch batch;
            marker->Grant(batch);
            batch.Commit();
        }
        if (GameObject* slot = button->gameObject().parent()) {
            if (GameObject* owned = slot->child(2)) {
                owned->SetActive(true);
            }
        }
    }
    Victory();
}

void AccessoryOffer::Victory() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}
