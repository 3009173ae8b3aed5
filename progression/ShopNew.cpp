/*
 * Runs the skin shop: it restores saved ownership and selection, sells skins in order for
 * diamonds, and hands out rewards earned by watching ads. Start rebuilds the screen from SaveKeys
 * and wires the buttons, after which clicks lead to selecting, buying or asking for an ad.
 * unlockIndex is the next position to sell, and skins given out of order are marked separately and
 * stepped over when buying. Ad requests only set a flag; the reward event subscribed to in Awake
 * does the paying. Related saved values are changed through a SavedBatch, which has to be
 * committed.
 */
#include "progression/ShopNew.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "progression/ShopShelf.hpp"
#include "screens/AudioManager.hpp"
#include "screens/ItemShop.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"
#include "services/PluginEssentials.hpp"

#include <algorithm>
#include <string>

COIL_REGISTER_COMPONENT(ShopNew)

void ShopNew::Reflect(platform::TypeBuilder<ShopNew>& t) {
    t.field("unlockedButton", &ShopNew::unlockedButton)
        .field("unlockRandomButton", &ShopNew::unlockRandomButton)
        .field("selectSkinBtns", &ShopNew::selectSkinBtns)
        .field("selectedSkinBtns", &ShopNew::selectedSkinBtns)
        .field("rewardSkinBtns", &ShopNew::rewardSkinBtns)
        .field("rewardSkinBtnsSelected", &ShopNew::rewardSkinBtnsSelected)
        .field("snakeBodyRenderer", &ShopNew::snakeBodyRenderer)
        .field("snakeHeadRenderer", &ShopNew::snakeHeadRenderer)
        .field("snakeBodyMaterial", &ShopNew::snakeBodyMaterial)
        .field("snakeHeadMaterial", &ShopNew::snakeHeadMaterial)
        .field("snakeBodyMaterialRewarded", &ShopNew::snakeBodyMaterialRewarded)
        .field("snakeHeadMaterialRewarded", &ShopNew::snakeHeadMaterialRewarded)
        .field("buyValues", &ShopNew::buyValues)
        .field("closeShopBtn", &ShopNew::closeShopBtn)
        .field("addCointsBtns", &ShopNew::addCointsBtns)
        .field("diamondsRewardEffect", &ShopNew::diamondsRewardEffect)
        .field("maxSkinCount", &ShopNew::maxSkinCount)
        .field("shopDisplay", &ShopNew::shopDisplay)
        .field("check", &ShopNew::check)
        .field("skinPage", &ShopNew::skinPage)
        .field("accessoryPage", &ShopNew::accessoryPage)
        .field("skinPageBtn", &ShopNew::skinPageBtn)
        .field("accessoryPageBtn", &ShopNew::accessoryPageBtn)
        .method("UnlockRandom", &ShopNew::UnlockRandom)
        .method("UnlockRandomBehaviour", &ShopNew::UnlockRandomBehaviour)
        .method("ShopClose", &ShopNew::ShopClose)
        .method("LoadScene", &ShopNew::LoadScene)
        .method("RewardedDiamonds", &ShopNew::RewardedDiamonds)
        .method("RewardedDiamondsCallBack", &ShopNew::RewardedDiamondsCallBack)
        .method("ShowSkinPage", &ShopNew::ShowSkinPage)
        .method("ShowAccessoryPage", &ShopNew::ShowAccessoryPage);
}

using platform::GameObject;
using platform::Ref;
using S = ShopShelf;
namespace {

// Takes the sound as a member function pointer, so callers need no null check; without an
// AudioManager it stays silent.
void cue(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        (audio->*play)();
    }
}

// A negative index or one past the end gives null, which putOn then ignores.
template <class T> T* entry(const std::vector<T*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}

// A missing renderer or material leaves the current look alone, so a gap in the material lists
// does not undress the snake.
void putOn(platform::Renderer* mesh, platform::Material* material) {
    if (mesh && material) {
        mesh->setSharedMaterial(material);
    }
}

GameObject* objectOf(platform::Button* button) {
    return button ? &button->gameObject() : nullptr;
}

void hideAll(const ShopShelf::Buttons& buttons) {
    for (const auto& b : buttons) {
        S::setShown(b.get(), false);
    }
}

// Acts only while the display is active in the hierarchy; a hidden display keeps its animator as
// it is.
void disableAnimation(const Ref<GameObject>& display) {
    if (GameObject* d = display.get(); d && d->activeInHierarchy()) {
        if (auto* anim = d->GetComponent<platform::Animator>()) {
            anim->setEnabled(false);
        }
    }
}

int savedDiamonds() {
    return SaveKeys::totalDiamond.Get();
}

} // namespace

void ShopNew::Awake() {
    instance = this;
    // The popup side reaches this shop through three callbacks: the current sale position, the
    // list of buttons, and the giving of a skin. They capture this, so they must not be called
    // once the shop is gone.
    ItemShop::Register(ItemShop::Kind::Skins, *this,
                       {[this] { return unlockIndex; },
                        [this]() -> const ShopShelf::Buttons& { return selectSkinBtns; },
                        [this](SavedBatch& batch, const RewardUnlockChecker& marker) {
                            GiveFromPopup(batch, marker.id);
                        }});
    // The shop's rewards: 50 diamonds, then the two reward skins (one flag at a time).
    ServiceHooks& hooks = PluginEssentials::hooks();
    // Without a pending flag a reward event changes nothing here, which keeps rewards asked for
    // elsewhere from paying out in the shop. Each flag is lowered as its reward is paid, so one
    // request cannot pay twice.
    _services.push_back(hooks.rewardEarned.subscribe(kRewardShop, [this] {
        if (diamondsRewardedAds) {
            RewardedDiamondsCallBack();
        }
        if (rewardSnakeSkin_1) {
            rewardSnakeSkin_1 = false;
            RewardSkin(0);
        }
        if (rewardSnakeSkin_2) {
            rewardSnakeSkin_2 = false;
            RewardSkin(1);
        }
    }));
    // An ad that closed unpaid or could not show pays nothing: no later ad may pay these.
    auto drop = [this] {
        diamondsRewardedAds = false;
        rewardSnakeSkin_1 = false;
        rewardSnakeSkin_2 = false;
    };
    _services.push_back(hooks.rewardedClosed.subscribe(kClosedShop, drop));
    _services.push_back(hooks.rewardedShowFailed.subscribe(drop));
}

void ShopNew::OnDestroy() {
    // Clears the shared pointer only if it still refers to this shop, so a newer instance that has
    // registered itself is kept.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

// One past the last position on sale. It never exceeds the buttons present: a maxSkinCount of 12
// with 9 buttons gives 9, and a negative count gives 0.
int ShopNew::SaleEnd() const {
    return std::clamp(maxSkinCount, 0, static_cast<int>(selectSkinBtns.size()));
}

// Ownership is restored before the selection, and the reward flags after both. unlockIndex has to
// be settled early, because the owned slots, the buy button and the price all follow from it.
void ShopNew::Start() {
    totalSkinItemCount = SaveKeys::totalSkinUnlocked.Get();
    if (platform::Button* close = closeShopBtn.get()) {
        // The listener holds a Ref and looks it up on each click, so a click after the shop is
        // destroyed does nothing.
        close->onClick.AddListener([self = Ref<ShopNew>(this)] {
            if (ShopNew* shop = self.get()) {
                shop->ShopClose();
            }
        });
    }
    // Skin 0 is owned from the start; a saved position past the skins of this shop means every
    // skin is bought.
    // The key's own range first (a damaged value is mended to skin 1), then this shop's.
    (void)SaveKeys::UnlockIndexValue.Get();
    // Kept at 1 or more so that the range stays valid in a shop with nothing to sell. With 9 on
    // sale, a saved 12 is read as 9, which the check below treats as sold out.
    const int last = std::max(1, SaleEnd());
    unlockIndex = SaveKeys::UnlockIndexValue.GetIn(1, last, last);
    if (GameObject* owned = objectOf(unlockedButton.get())) {
        S::setShown(owned->child(0), true);
    }
    if (unlockIndex >= SaleEnd()) {
        disableAnimation(shopDisplay);
        S::setShown(unlockRandomButton.get(), false);
    }

    rewardOrderNo = SaveKeys::RewardIndexValue.Get();
    for (int r = 0; r < 2; ++r) {
        const SavedInt& earned = r == 0 ? SaveKeys::RewardUnlocked1 : SaveKeys::RewardUnlocked2;
        if (GameObject* offer = objectOf(S::at(rewardSkinBtns, r))) {
            // Children 0 and 2 of a reward offer appear together once it is earned; child 0 is the
            // button that selects the reward skin.
            const bool shown = earned.Get() == 1;
            S::setShown(offer->child(0), shown);
            S::setShown(offer->child(2), shown);
        }
    }
    // Positions below unlockIndex count as owned: with unlockIndex at 3, slots 0, 1 and 2 are
    // marked.
    for (int k = 0; k < unlockIndex; ++k) {
        S::showOwned(selectSkinBtns, k);
    }
    WireButtons();

    hideAll(selectedSkinBtns);
    selectedIndex = SaveKeys::SelectedSnakeIndex.Get();
    rewardIndex = SaveKeys::LastSelectedMaterial.Get();
    // Presence of the key decides, not its value, since 0 is a valid choice. An ordinary skin is
    // looked for first, then a reward skin, and with neither saved the default skin's mark is
    // shown.
    if (SaveKeys::SelectedSnakeIndex.Has()) {
        platform::Log::write("Hi");
        if (S::at(selectedSkinBtns, selectedIndex)) {
            S::setShown(S::at(selectedSkinBtns, selectedIndex), true);
            if (platform::Button* select = S::at(selectSkinBtns, selectedIndex)) {
                if (GameObject* slot = select->gameObject().parent()) {
                    S::setShown(slot->child(2), true);
                }
            }
        } else {
            platform::Log::write("Shop: the selected skin " + std::to_string(selectedIndex) +
                                 " is not in this shop; no skin is shown selected");
        }
    } else if (SaveKeys::LastSelectedMaterial.Has()) {
        if (platform::Button* marker = S::at(rewardSkinBtnsSelected, rewardIndex)) {
            marker->gameObject().SetActive(true);
            S::setShown(marker->gameObject().child(2), true);
        } else {
            platform::Log::write("Shop: the selected reward skin " + std::to_string(rewardIndex) +
                                 " is not in this shop; no skin is shown selected");
        }
    } else if (GameObject* owned = objectOf(unlockedButton.get())) {
        S::setShown(owned->child(1), true);
    }

    if (GameManager* gm = GameManager::Instance.get()) {
        gm->SnakeSkin(snakeHeadRenderer.get(), snakeBodyRenderer.get());
    }
    const SnakePropsPopup* popup = SnakePropsPopup::instance.get();
    // With every skin finished according to the popup, the default skin's button stops responding.
    // The same check is repeated after each purchase.
    if (popup && popup->isSkinFinished) {
        if (platform::Button* owned = unlockedButton.get()) {
            owned->interactable = false;
        }
    }
    ShowDiamonds(savedDiamonds());
    S::setShown(addCointsBtns.get(), true);
    S::checkPrices("Skin shop", buyValues, static_cast<std::size_t>(SaleEnd()));
    RefreshPrice();

    // Skins granted as rewards may lie beyond unlockIndex, so the loop above does not cover them.
    // Their saved flags are copied to the markers here, which lets other code see that they are
    // taken.
    for (int k = 0; k < SaveKeys::kItems; ++k) {
        const int value = SaveKeys::rewardSkin[static_cast<std::size_t>(k)].Get();
        if (k == 1) {
            platform::Log::write("unlocked skin 2 " + std::to_string(value));
        }
        if (value != 1) {
            continue;
        }
        S::showOwned(selectSkinBtns, k);
        if (RewardUnlockChecker* marker = S::marker(selectSkinBtns, k)) {
            marker->isUnlocked = true;
        }
        if (k == 1) {
            platform::Log::write("unlockedSkin2");
        }
    }
    // The skin page opens without a sound, unlike the accessory page, so starting the shop plays
    // no click.
    ShowSkinPage();
}

// Call once per shop: AddListener adds to what is there, so a second call would make every click
// act twice. Each listener captures its own index by value, which ties it to its slot in the
// lists.
void ShopNew::WireButtons() {
    for (std::size_t k = 0; k < selectSkinBtns.size(); ++k) {
        if (platform::Button* b = selectSkinBtns[k].get()) {
            b->onClick.AddListener([self = Ref<ShopNew>(this), k] {
                if (ShopNew* shop = self.get()) {
                    shop->SelectButton(static_cast<int>(k));
                }
            });
        }
    }
    // Each reward offer asks for its ad; once earned, its child 0 (shown then) selects it.
    for (int r = 0; r < static_cast<int>(rewardSkinBtns.size()) && r < 2; ++r) {
        platform::Button* offer = S::at(rewardSkinBtns, r);
        if (!offer) {
            continue;
        }
        offer->onClick.AddListener([self = Ref<ShopNew>(this), r] {
            if (ShopNew* shop = self.get()) {
                shop->RewardedAdsCall(r);
            }
        });
        GameObject* choose = offer->gameObject().child(0);
        if (auto* pick = choose ? choose->GetComponent<platform::Button>() : nullptr) {
            pick->onClick.AddListener([self = Ref<ShopNew>(this), r] {
                if (ShopNew* shop = self.get()) {
                    shop->RewardSkinSelection(r);
                }
            });
        }
    }
    if (platform::Button* buy = unlockRandomButton.get()) {
        buy->onClick.AddListener([self = Ref<ShopNew>(this)] {
            if (ShopNew* shop = self.get()) {
                shop->UnlockRandom();
            }
        });
    }
    if (platform::Button* tab = skinPageBtn.get()) {
        tab->onClick.AddListener([self = Ref<ShopNew>(this)] {
            if (ShopNew* shop = self.get()) {
                shop->ShowSkinPage();
            }
        });
    }
    if (platform::Button* tab = accessoryPageBtn.get()) {
        tab->onClick.AddListener([self = Ref<ShopNew>(this)] {
            if (ShopNew* shop = self.get()) {
                shop->ShowAccessoryPage();
            }
        });
    }
}

// Has to follow each change of unlockIndex, or the buy button would show the price of a skin
// already passed.
void ShopNew::RefreshPrice() {
    S::showPrice(unlockRandomButton, S::price(buyValues, unlockIndex));
}

// Changes the label and nothing else; the amount itself goes through SetDiamonds.
void ShopNew::ShowDiamonds(int diamonds) {
    if (Ui* ui = Ui::instance.get()) {
        if (platform::Text* label = ui->shopGemText.get()) {
            label->text = std::to_string(diamonds);
        }
    }
}

// GameManager's running total changes at once, but the saved one is only staged. The caller must
// commit the batch, or the two will disagree.
void ShopNew::SetDiamonds(int diamonds, SavedBatch& batch) {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->totalDiamond = diamonds;
    }
    batch.Set(SaveKeys::totalDiamond, diamonds);
}

void ShopNew::Dress(platform::Material* body, platform::Material* head) {
    putOn(snakeBodyRenderer.get(), body);
    putOn(snakeHeadRenderer.get(), head);
}

// --- Pages ----------------------------------------------------------------------------------

void ShopNew::ShowSkinPage() {
    S::setShown(skinPage.get(), true);
    S::setShown(accessoryPage.get(), false);
    // The open page's tab is made unclickable and the other one clickable, so the tabs also show
    // which page is up.
    if (platform::Button* tab = skinPageBtn.get()) {
        tab->interactable = false;
    }
    if (platform::Button* tab = accessoryPageBtn.get()) {
        tab->interactable = true;
    }
}

void ShopNew::ShowAccessoryPage() {
    cue(&AudioManager::Button);
    S::setShown(skinPage.get(), false);
    S::setShown(accessoryPage.get(), true);
    if (platform::Button* tab = skinPageBtn.get()) {
        tab->interactable = true;
    }
    if (platform::Button* tab = accessoryPageBtn.get()) {
        tab->interactable = false;
    }
}

// --- Selecting ------------------------------------------------------------------------------

void ShopNew::SelectButton(int k) {
    cue(&AudioManager::HitSound);
    Dress(entry(snakeBodyMaterial, k), entry(snakeHeadMaterial, k));
    hideAll(rewardSkinBtnsSelected);
    hideAll(selectedSkinBtns);
    S::setShown(S::at(selectedSkinBtns, k), true);
    // The ordinary and the reward choice exclude each other, so one key is deleted in the same
    // batch that sets the other. If both remained, Start would take the ordinary skin.
    SavedBatch batch;
    if (SaveKeys::LastSelectedMaterial.Has()) {
        batch.Delete(SaveKeys::LastSelectedMaterial);
    }
    batch.Set(SaveKeys::SelectedSnakeIndex, k).Commit();
    selectedIndex = k;
}

void ShopNew::RewardSkinSelection(int index) {
    cue(&AudioManager::HitSound);
    // There are two reward skins; any other index leaves the look and the saved choice untouched.
    if (index != 0 && index != 1) {
        return;
    }
    Dress(entry(snakeBodyMaterialRewarded, index), entry(snakeHeadMaterialRewarded, index));
    SavedBatch batch;
    batch.Set(SaveKeys::LastSelectedMaterial, index);
    if (SaveKeys::SelectedSnakeIndex.Has()) {
        batch.Delete(SaveKeys::SelectedSnakeIndex);
    }
    batch.Commit();
    rewardIndex = index;
    hideAll(rewardSkinBtnsSelected);
    S::setShown(S::at(rewardSkinBtnsSelected, index), true);
}

// --- Buying ---------------------------------------------------------------------------------

void ShopNew::UnlockRandom() {
    // Position 0 is the skin owned from the start and SaleEnd is one too far, so with 9 on sale a
    // purchase is possible for 1 to 8.
    if (unlockIndex >= 1 && unlockIndex < SaleEnd()) {
        UnlockRandomBehaviour();
    }
}

// Sells the skin at unlockIndex; nothing is drawn by chance. The order is to step over granted
// skins, check that something is left, check the price, check the diamonds, and only then take
// payment.
void ShopNew::UnlockRandomBehaviour() {
    // A reward may already have given the skin that is next. If 3 and 4 are granted and
    // unlockIndex is 3, it moves to 5 without charge, and the new position is saved straight away
    // so it holds even if the purchase is then refused.
    if (S::granted(selectSkinBtns, unlockIndex)) {
        const std::optional<int> next = S::firstNotGranted(selectSkinBtns, unlockIndex);
        if (!next) {
            // Every skin from here on was given by rewards: there is nothing to sell.
            platform::Log::write("Every skin from " + std::to_string(unlockIndex) +
                                 " on is already owned; nothing to buy");
            S::setShown(unlockRandomButton.get(), false);
            return;
        }
        unlockIndex = *next;
        SaveKeys::UnlockIndexValue.Set(unlockIndex);
        RefreshPrice();
    }
    // Read after the step above, so it is the price of the skin really being sold.
    const std::optional<int> price = S::price(buyValues, unlockIndex);
    // Tested again although UnlockRandom checked it, because the step over granted skins searches
    // the button list without regard to SaleEnd, and because this method is also registered to be
    // called by name.
    if (unlockIndex >= SaleEnd()) {
        // No position left to sell: refused before anything is taken.
        platform::Log::write("maxReached");
        disableAnimation(shopDisplay);
        if (Ui* ui = Ui::instance.get()) {
            if (platform::Text* text = ui->notEnoughGemsText.get()) {
                text->gameObject().SetActive(true);
            }
        }
        return;
    }
    if (!price) {
        platform::Log::write("Skin shop: skin " + std::to_string(unlockIndex) +
                             " has no price; it is not sold");
        return;
    }
    const int diamonds = savedDiamonds();
    // Having exactly the price is enough. A refusal plays the plain button sound and changes
    // neither the diamonds nor the position.
    if (diamonds < *price) {
        cue(&AudioManager::Button);
        return;
    }
    cue(&AudioManager::DiamondCatch);
    // Must come before unlockIndex is raised, or the next skin's slot would be marked instead.
    S::showOwned(selectSkinBtns, unlockIndex);
    const int left = diamonds - *price;
    ShowDiamonds(left);

    unlockIndex += 1;
    totalSkinItemCount = SaveKeys::totalSkinUnlocked.Sum(totalSkinItemCount, 1);
    platform::Log::write("totalSkinItemCount " + std::to_string(totalSkinItemCount));
    // Count, position and remaining diamonds go into one commit, so the payment and the skin are
    // saved together. With 500 diamonds and a price of 200, the batch stores 300 and the next
    // position.
    SavedBatch batch;
    batch.Set(SaveKeys::totalSkinUnlocked, totalSkinItemCount)
        .Set(SaveKeys::UnlockIndexValue, unlockIndex);
    SetDiamonds(left, batch);
    batch.Commit();
    platform::Log::write("totalItemCount " + std::to_string(SaveKeys::totalSkinUnlocked.Get()));
    RefreshPrice();
    if (const std::optional<int> next = S::price(buyValues, unlockIndex)) {
        platform::Log::write("unlock index  =" + std::to_string(*next));
    }
    // Shows the amount read back from the save, replacing the figure calculated before the commit.
    ShowDiamonds(savedDiamonds());
    if (unlockIndex >= SaleEnd()) {
        S::setShown(unlockRandomButton.get(), false); // everything is bought
    }

    const SnakePropsPopup* popup = SnakePropsPopup::instance.get();
    if (popup && popup->isSkinFinished) {
        if (platform::Button* owned = unlockedButton.get()) {
            owned->interactable = false;
        }
    }
}

// The caller's batch is committed here, so anything the popup staged earlier is written with it.
// unlockIndex stays put: a skin given this way is passed over when its turn to be sold comes.
void ShopNew::GiveFromPopup(SavedBatch& batch, int id) {
    totalSkinItemCount = SaveKeys::totalSkinUnlocked.Sum(totalSkinItemCount, 1);
    platform::Log::write("totalSkinItemCount " + std::to_string(totalSkinItemCount));
    batch.Set(SaveKeys::totalSkinUnlocked, totalSkinItemCount);
    // The given skin is the one worn from now on: the reward-skin choice makes way for it.
    if (SaveKeys::LastSelectedMaterial.Has()) {
        batch.Delete(SaveKeys::LastSelectedMaterial);
    }
    batch.Set(SaveKeys::SelectedSnakeIndex, id).Commit();
    selectedIndex = SaveKeys::SelectedSnakeIndex.Get();
}

// --- Rewards --------------------------------------------------------------------------------

void ShopNew::RewardedAdsCall(int v) {
    // Exactly one of the two flags is up after this: 0 asks for the first reward skin, any other
    // value for the second. The skin itself waits for the reward event.
    rewardSnakeSkin_2 = v != 0;
    rewardSnakeSkin_1 = v == 0;
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowRewardedAds();
    }
}

// Marks the reward skin as earned and reveals its select button, but does not put it on; that
// takes a click, handled by RewardSkinSelection.
void ShopNew::RewardSkin(int index) {
    cue(&AudioManager::DiamondCatch);
    if (GameObject* offer = objectOf(S::at(rewardSkinBtns, index))) {
        S::setShown(offer->child(0), true);
        S::setShown(offer->child(2), true);
    }
    SavedBatch batch;
    batch.Set(index == 0 ? SaveKeys::RewardUnlocked1 : SaveKeys::RewardUnlocked2, 1)
        .Set(SaveKeys::RewardIndexValue, index == 0 ? 0 : 1)
        .Commit();
    rewardOrderNo = index == 0 ? 0 : 1;
}

void ShopNew::RewardedDiamonds() {
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowRewardedAds();
    }
    diamondsRewardedAds = true;
}

void ShopNew::RewardedDiamondsCallBack() {
    diamondsRewardedAds = false;
    // Adds to the saved amount, not to the figure on screen: 120 saved becomes 170.
    const int diamonds = SaveKeys::totalDiamond.Sum(savedDiamonds(), 50);
    SavedBatch batch;
    SetDiamonds(diamonds, batch);
    batch.Commit();
    ShowDiamonds(diamonds);
    cue(&AudioManager::DiamondCatch);
    if (Ui* ui = Ui::instance.get()) {
        ui->StartGemParticleTransform();
    }
}

// Changes only the picture of the slot and plays a sound; saving the ownership is up to the
// caller.
void ShopNew::UnlockSkinGamePlay(int k) {
    cue(&AudioManager::DiamondCatch);
    S::showOwned(selectSkinBtns, k);
}

// --- Closing --------------------------------------------------------------------------------

void ShopNew::ShopClose() {
    cue(&AudioManager::Button);
    if (GameObject* display = shopDisplay.get()) {
        if (auto* anim = display->GetComponent<platform::Animator>()) {
            anim->SetBool("isPlay", true);
        }
    }
    // The wait gives the closing animation time to play before the scene goes. The method is named
    // by a string, so renaming LoadScene means changing this and its entry in Reflect too.
    Invoke("LoadScene", 1.5f);
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowBannerAds();
    }
}

// Loads the scene that is already active, so the level starts afresh and picks up the purchases
// and selection from the save.
void ShopNew::LoadScene() {
    platform::SceneManager::LoadScene(platform::SceneManager::activeBuildIndex());
}
