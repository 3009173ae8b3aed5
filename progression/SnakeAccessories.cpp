/*
 * Runs one page of the shop from saved state: what is owned, what is sold next, what is worn and
 * how many diamonds remain. Start rebuilds all of this and wires the buttons. A press on the buy
 * button passes through UnlockRandom to UnlockRandomBehaviour, which steps over granted items,
 * checks position, price and diamonds in that order, and only then takes payment. A gift arrives
 * through the callbacks handed to ItemShop and costs nothing. unlockIndex ties these together,
 * being both the end of the owned run and the next position to sell.
 */
#include "progression/SnakeAccessories.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "progression/ShopNew.hpp"
#include "progression/ShopShelf.hpp"
#include "progression/SnakePropsHandler.hpp"
#include "screens/AudioManager.hpp"
#include "screens/ItemShop.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/Ui.hpp"

#include <algorithm>
#include <string>

COIL_REGISTER_COMPONENT(SnakeAccessories)

void SnakeAccessories::Reflect(platform::TypeBuilder<SnakeAccessories>& t) {
    t.field("selectSkinBtns", &SnakeAccessories::selectSkinBtns)
        .field("selectedSkinBtns", &SnakeAccessories::selectedSkinBtns)
        .field("unlockRandomButton", &SnakeAccessories::unlockRandomButton)
        .field("buyValues", &SnakeAccessories::buyValues)
        .field("maxSkinCount", &SnakeAccessories::maxSkinCount)
        .field("addCointsBtns", &SnakeAccessories::addCointsBtns)
        .field("accessoriesPanel", &SnakeAccessories::accessoriesPanel)
        .field("propsHolder", &SnakeAccessories::propsHolder)
        .method("UnlockRandom", &SnakeAccessories::UnlockRandom)
        .method("UnlockRandomBehaviour", &SnakeAccessories::UnlockRandomBehaviour);
}

using platform::GameObject;
using platform::Ref;
using S = ShopShelf;
namespace {

void cue(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        (audio->*play)();
    }
}

} // namespace

void SnakeAccessories::Awake() {
    instance = this;
    // The callbacks read the members when they are called, so the sale position they report is the
    // current one and not the value at registration.
    ItemShop::Register(ItemShop::Kind::Accessories, *this,
                       {[this] { return unlockIndex; },
                        [this]() -> const ShopShelf::Buttons& { return selectSkinBtns; },
                        [this](SavedBatch& batch, const RewardUnlockChecker& marker) {
                            GiveFromPopup(batch, marker.id);
                        }});
}

void SnakeAccessories::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

// The smaller of the two limits wins: a maxSkinCount of 10 with 8 buttons sells positions 0 to 7.
// A negative maxSkinCount gives 0, which means nothing is for sale.
int SnakeAccessories::SaleEnd() const {
    return std::clamp(maxSkinCount, 0, static_cast<int>(selectSkinBtns.size()));
}

void SnakeAccessories::Start() {
    totalAccessItemCount = SaveKeys::totalAccessUnlocked.Get();
    for (int k = 0; k < SaveKeys::kItems; ++k) {
        // Rewards can lie anywhere in the row, so each item has its own saved flag, unlike
        // purchases, which need only one position.
        if (SaveKeys::rewardAccessSkin[static_cast<std::size_t>(k)].Get() != 1) {
            continue;
        }
        if (RewardUnlockChecker* marker = S::marker(selectSkinBtns, k)) {
            // This mark is what the sale later tests to skip the item; without it the player could
            // be charged for an accessory already given.
            marker->isUnlocked = true;
        }
        S::showOwned(selectSkinBtns, k);
        if (k == 0) {
            platform::Log::write("UnlockedAccess1");
        } else if (k == 8) {
            platform::Log::write("8");
        } else if (k == 9) {
            platform::Log::write("9");
        }
    }
    props.clear();
    if (GameObject* holder = propsHolder.get()) {
        for (GameObject* prop : holder->children()) {
            props.emplace_back(prop);
        }
    }
    // A saved position past this page's accessories means every one of them is bought.
    (void)SaveKeys::UnlockIndexValueAccess.Get();
    unlockIndex = SaveKeys::UnlockIndexValueAccess.GetIn(0, SaleEnd(), SaleEnd());
    // Everything below unlockIndex is owned, either bought or stepped over because a reward gave
    // it.
    for (int k = 0; k < unlockIndex; ++k) {
        platform::Log::write("i = " + std::to_string(k));
        S::showOwned(selectSkinBtns, k);
    }
    ShowDiamonds(SaveKeys::totalDiamond.Get());
    for (std::size_t k = 0; k < selectSkinBtns.size(); ++k) {
        if (platform::Button* b = selectSkinBtns[k].get()) {
            // The position is captured by value, so each button keeps its own k after the loop has
            // moved on.
            b->onClick.AddListener([self = Ref<SnakeAccessories>(this), k] {
                if (SnakeAccessories* page = self.get()) {
                    page->SelectButton(static_cast<int>(k));
                }
            });
        }
    }
    // -1 stands for nothing worn. It stays when no choice was saved, and both S::at and Wear
    // accept it and find nothing.
    selectedIndex = -1;
    if (SaveKeys::SelectedSnakeIndexAccess.Has()) {
        const int saved = SaveKeys::SelectedSnakeIndexAccess.Get();
        // Only the upper end needs a test here, since a negative value is already harmless to the
        // look-ups below. With 10 props, a saved 9 is kept and a saved 10 is dropped.
        if (saved < static_cast<int>(props.size())) {
            selectedIndex = saved;
        } else {
            platform::Log::write("Accessories: the worn accessory " + std::to_string(saved) +
                                 " is not on this snake; none is worn");
        }
        if (platform::Button* marker = S::at(selectedSkinBtns, selectedIndex)) {
            marker->gameObject().SetActive(true);
            if (GameObject* slot = marker->gameObject().parent()) {
                S::setShown(slot->child(2), true);
            }
        }
    }
    S::checkPrices("Accessories", buyValues, static_cast<std::size_t>(SaleEnd()));
    RefreshPrice();
    if (platform::Button* buy = unlockRandomButton.get()) {
        buy->onClick.AddListener([self = Ref<SnakeAccessories>(this)] {
            if (SnakeAccessories* page = self.get()) {
                page->UnlockRandom();
            }
        });
    }
    if (unlockIndex >= SaleEnd()) {
        S::setShown(unlockRandomButton.get(), false); // everything is bought
    }
    // Runs even when nothing is worn, because it also hides any prop the scene left visible. The
    // props list must be filled before this.
    Wear(selectedIndex);
}

// Hides every prop before showing one, so two are never left on together. An index outside the
// list, such as -1, leaves the snake bare.
void SnakeAccessories::Wear(int k) {
    for (const auto& prop : props) {
        S::setShown(prop.get(), false);
    }
    if (k >= 0 && static_cast<std::size_t>(k) < props.size()) {
        S::setShown(props[static_cast<std::size_t>(k)].get(), true);
    }
}

void SnakeAccessories::RefreshPrice() {
    S::showPrice(unlockRandomButton, S::price(buyValues, unlockIndex));
}

void SnakeAccessories::ShowDiamonds(int diamonds) {
    if (Ui* ui = Ui::instance.get()) {
        if (platform::Text* label = ui->shopGemText.get()) {
            label->text = std::to_string(diamonds);
        }
    }
}

void SnakeAccessories::SelectButton(int k) {
    cue(&AudioManager::HitSound);
    Wear(k);
    // All selected markers go off first, so the one for k ends up alone.
    for (const auto& marker : selectedSkinBtns) {
        S::setShown(marker.get(), false);
    }
    S::setShown(S::at(selectedSkinBtns, k), true);
    SaveKeys::SelectedSnakeIndexAccess.Set(k);
    selectedIndex = SaveKeys::SelectedSnakeIndexAccess.Get();
}

// Stops a press once the row is sold out. UnlockRandomBehaviour tests the end again because
// stepping over granted items can move the position past it.
void SnakeAccessories::UnlockRandom() {
    if (unlockIndex >= 0 && unlockIndex < SaleEnd()) {
        UnlockRandomBehaviour();
    }
}

// Each refusal returns before any diamonds are taken. For example, with 3 and 4 granted and
// unlockIndex at 3, the sale moves to 5; at a price of 300 and 500 diamonds the player keeps 200
// and unlockIndex becomes 6.
void SnakeAccessories::UnlockRandomBehaviour() {
    if (S::granted(selectSkinBtns, unlockIndex)) {
        const std::optional<int> next = S::firstNotGranted(selectSkinBtns, unlockIndex);
        if (!next) {
            platform::Log::write("Every accessory from " + std::to_string(unlockIndex) +
                                 " on is already owned; nothing to buy");
            S::setShown(unlockRandomButton.get(), false);
            return;
        }
        unlockIndex = *next;
        // The step over granted items is saved on its own, so it holds even if the purchase below
        // is refused.
        SaveKeys::UnlockIndexValueAccess.Set(unlockIndex);
        RefreshPrice();
    }
    // firstNotGranted searches the whole button list, which can be longer than the part on sale,
    // so the new position has to be checked against SaleEnd.
    if (unlockIndex >= SaleEnd()) {
        // No position left to sell: refused before anything is taken.
        if (ShopNew* shop = ShopNew::instance.get()) {
            if (GameObject* display = shop->shopDisplay.get();
                display && display->activeInHierarchy()) {
                if (auto* anim = display->GetComponent<platform::Animator>()) {
                    anim->setEnabled(false);
                }
            }
        }
        if (Ui* ui = Ui::instance.get()) {
            if (platform::Text* text = ui->notEnoughGemsText.get()) {
                text->gameObject().SetActive(true);
            }
        }
        return;
    }
    const std::optional<int> price = S::price(buyValues, unlockIndex);
    // An item without a price is refused outright and not treated as costing 0.
    if (!price) {
        platform::Log::write("Accessories: accessory " + std::to_string(unlockIndex) +
                             " has no price; it is not sold");
        return;
    }
    const int diamonds = SaveKeys::totalDiamond.Get();
    // Having exactly the price is enough; one diamond less brings up the button for getting more.
    if (diamonds < *price) {
        cue(&AudioManager::Button);
        S::setShown(addCointsBtns.get(), true);
        return;
    }
    cue(&AudioManager::DiamondCatch);
    // Must come before unlockIndex is raised, or the next item would be shown as owned instead of
    // the one just bought.
    S::showOwned(selectSkinBtns, unlockIndex);
    const int left = diamonds - *price;
    ShowDiamonds(left);
    // Every position, the last included, is recorded as owned once it is bought.
    unlockIndex += 1;
    totalAccessItemCount = SaveKeys::totalAccessUnlocked.Sum(totalAccessItemCount, 1);
    platform::Log::write("totalAccessItemCount " + std::to_string(totalAccessItemCount));
    if (GameManager* gm = GameManager::Instance.get()) {
        // The manager holds its own diamond total, which has to follow the saved one or the two
        // would disagree.
        gm->totalDiamond = left;
    }
    // The count, the position and the remaining diamonds go out together, so the save cannot
    // record the payment without the item.
    SavedBatch()
        .Set(SaveKeys::totalAccessUnlocked, totalAccessItemCount)
        .Set(SaveKeys::UnlockIndexValueAccess, unlockIndex)
        .Set(SaveKeys::totalDiamond, left)
        .Commit();
    // unlockIndex now names the next item; past the end of the price table the label goes blank.
    RefreshPrice();
    ShowDiamonds(SaveKeys::totalDiamond.Get());
    if (unlockIndex >= SaleEnd()) {
        S::setShown(unlockRandomButton.get(), false); // everything is bought
    }
}

// Gives an accessory without payment and makes it the worn one. It commits the batch it was
// handed, so entries the caller added earlier are written along with these. unlockIndex does not
// move here.
void SnakeAccessories::GiveFromPopup(SavedBatch& batch, int id) {
    totalAccessItemCount = SaveKeys::totalAccessUnlocked.Sum(totalAccessItemCount, 1);
    platform::Log::write("totalAccessItemCount " + std::to_string(totalAccessItemCount));
    batch.Set(SaveKeys::totalAccessUnlocked, totalAccessItemCount)
        .Set(SaveKeys::SelectedSnakeIndexAccess, id)
        .Commit();
    // The snake in play wears it at once.
    if (SnakePropsHandler* worn = SnakePropsHandler::instance.get()) {
        // Read back after the commit above, since before it the saved choice would still be the
        // old accessory.
        worn->snakePropIndex = SaveKeys::SelectedSnakeIndexAccess.Get(-1);
        worn->Wear(worn->snakePropIndex);
    }
}
