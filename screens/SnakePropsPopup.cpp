#include "screens/SnakePropsPopup.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "screens/AudioManager.hpp"
#include "screens/RewardUnlockChecker.hpp"
#include "screens/Ui.hpp"
#include "services/AdMobManager.hpp"
#include "services/PluginEssentials.hpp"

#include <algorithm>
#include <string>

COIL_REGISTER_COMPONENT(SnakePropsPopup)

void SnakePropsPopup::Reflect(platform::TypeBuilder<SnakePropsPopup>& t) {
    t.field("ChestDisplayImage", &SnakePropsPopup::ChestDisplayImage)
        .field("SnakeDisplayImage", &SnakePropsPopup::SnakeDisplayImage)
        .field("keepItBtn", &SnakePropsPopup::keepItBtn)
        .field("noTHanksBwtn", &SnakePropsPopup::noTHanksBwtn)
        .field("snakeSkin", &SnakePropsPopup::snakeSkin)
        .field("selectButtonSkin", &SnakePropsPopup::selectButtonSkin)
        .field("snakeImageSkin", &SnakePropsPopup::snakeImageSkin)
        .field("snakeAccess", &SnakePropsPopup::snakeAccess)
        .field("selectButtonAccess", &SnakePropsPopup::selectButtonAccess)
        .field("snakeImageAccess", &SnakePropsPopup::snakeImageAccess)
        .method("RewardStatusCheck", &SnakePropsPopup::RewardStatusCheck)
        .method("PropsUnlockOption", &SnakePropsPopup::PropsUnlockOption)
        .method("Selection", &SnakePropsPopup::Selection)
        .method("NewSnakePropDisplayButton", &SnakePropsPopup::NewSnakePropDisplayButton)
        .method("Unlock", &SnakePropsPopup::Unlock)
        .method("Victory", &SnakePropsPopup::Victory);
}

using platform::GameObject;
using platform::Ref;
namespace {

RewardUnlockChecker* markerOf(const platform::Button* button) {
    return button ? button->gameObject().GetComponent<RewardUnlockChecker>() : nullptr;
}

template <class T> void eraseFirst(std::vector<Ref<T>>& list, const T* item) {
    const auto it =
        std::find_if(list.begin(), list.end(), [item](const Ref<T>& r) { return r.get() == item; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// The sprite a picture object carries on its sprite renderer.
platform::Sprite* pictureOf(const GameObject* picture) {
    const auto* r = picture ? picture->GetComponent<platform::SpriteRenderer>() : nullptr;
    return r ? r->sprite : nullptr;
}

void showPicture(const Ref<GameObject>& holder, platform::Sprite* sprite) {
    if (GameObject* o = holder.get()) {
        if (auto* image = o->GetComponent<platform::Image>()) {
            image->sprite = sprite;
        }
    }
}

} // namespace

void SnakePropsPopup::Awake() {
    instance = this;
    // The victory offers a new item instead of the claim panel after two claims, as long as
    // items remain to be won and this level's pick found one.
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.newItemOfferAsked.subscribe([this](bool& due) {
            const Ui* ui = Ui::instance.get();
            due = due || (ui && !isSkinTotalFinished && ui->loadCount == 2 && hasOffer());
        }));
    });
    ListenForRewards();
}

void SnakePropsPopup::ListenForRewards() {
    ServiceHooks& hooks = PluginEssentials::hooks();
    _services.push_back(hooks.rewardEarned.subscribe(kRewardNewItem, [this] {
        if (!isSnakePropDisplayed) {
            return;
        }
        isSnakePropDisplayed = false;
        Unlock();
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->Victory();
        }
        // The claim after the popup; never once the multiplier has paid in this level.
        if (Ui* ui = Ui::instance.get(); ui && !ui->isTurnOff) {
            if (GameObject* claim = ui->normalClaimBtn.get()) {
                claim->SetActive(true);
            }
        }
    }));
    // Closed before its reward: the victory goes on without the item.
    _services.push_back(hooks.rewardedClosed.subscribe(kClosedNewItem, [this] {
        if (isSnakePropDisplayed) {
            if (GameManager* gm = GameManager::Instance.get()) {
                gm->Victory();
            }
        }
    }));
    // An ad that could not show brings neither: the popup is gone, so the victory goes on
    // without the item, and the flag is dropped so that no later ad pays it.
    _services.push_back(hooks.rewardedShowFailed.subscribe([this] {
        if (isSnakePropDisplayed) {
            isSnakePropDisplayed = false;
            if (GameManager* gm = GameManager::Instance.get()) {
                gm->Victory();
            }
        }
    }));
}

void SnakePropsPopup::Start() {
    Invoke("RewardStatusCheck", 0.5f);
    Invoke("PropsUnlockOption", 0.5f);
    Invoke("Selection", 1.f);
    check = SaveKeys::Check.Get();
    if (platform::Button* refuse = noTHanksBwtn.get()) {
        refuse->onClick.AddListener([self = Ref<SnakePropsPopup>(this)] {
            if (SnakePropsPopup* popup = self.get()) {
                popup->Victory();
            }
        });
    }
}

void SnakePropsPopup::RewardStatusCheck() {
    // Eight skins and ten accessories can be won.
    if (SaveKeys::totalSkinUnlocked.Get() > 7) {
        isSkinFinished = true;
        platform::Log::write("isFinished");
    }
    if (SaveKeys::totalAccessUnlocked.Get() > 9) {
        isAccessFinished = true;
        platform::Log::write("isFinishedAccess");
    }
}

void SnakePropsPopup::PropsUnlockOption() {
    SnakeAccessAdd();
    SnakeSkinAdd();
}

void SnakePropsPopup::SnakeSkinAdd() {
    AddCandidates(ItemShop::Kind::Skins, snakeSkin, selectButtonSkin, snakeImageSkin);
}

void SnakePropsPopup::SnakeAccessAdd() {
    AddCandidates(ItemShop::Kind::Accessories, snakeAccess, selectButtonAccess, snakeImageAccess);
}

void SnakePropsPopup::AddCandidates(ItemShop::Kind kind, std::vector<Ref<GameObject>>& pictures,
                                    std::vector<Ref<platform::Button>>& buttons,
                                    const std::vector<Ref<GameObject>>& allPictures) {
    const ItemShop::Handlers* shop = ItemShop::Of(kind);
    if (!shop) {
        return;
    }
    const std::vector<Ref<platform::Button>>& selects = shop->selectButtons();
    // An item needs both its picture and its select button; a shorter list ends the walk.
    const int last = static_cast<int>(std::min(allPictures.size(), selects.size())) - 1;
    for (int i = std::max(0, shop->unlockIndex()); i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        pictures.push_back(allPictures[at]);
        buttons.push_back(selects[at]);
        const RewardUnlockChecker* marker = markerOf(selects[at].get());
        if (marker && marker->isUnlocked) {
            eraseFirst(buttons, selects[at].get());
            eraseFirst(pictures, allPictures[at].get());
        }
    }
}

SnakePropsPopup::Pick SnakePropsPopup::Choose(bool skin) const {
    if (skin && !snakeSkin.empty()) {
        return Pick::Skin;
    }
    if (!skin && !snakeAccess.empty()) {
        return Pick::Accessory;
    }
    // Nothing of the kind whose turn it is, although not all of it is won yet (the shop sold
    // the rest, say): the other kind, when it still has something to win, else no offer.
    if (skin && !isAccessFinished && !snakeAccess.empty()) {
        return Pick::Accessory;
    }
    if (!skin && !isSkinFinished && !snakeSkin.empty()) {
        return Pick::Skin;
    }
    return Pick::None;
}

void SnakePropsPopup::Selection() {
    Pick pick = Pick::None;
    if (!isAccessFinished && !isSkinFinished) {
        pick = Choose(check != 0);
        if (pick == Pick::Skin) {
            isSnakeSkinEnabled = true;
            check = 0;
            SelectSkin();
            SaveKeys::Check.Set(0);
        } else if (pick == Pick::Accessory) {
            check = 1;
            isSnakeAccessEnabled = true;
            SelectAccess();
            SaveKeys::Check.Set(1);
        }
    } else if (isSkinFinished) {
        if (isAccessFinished) {
            isSkinTotalFinished = true;
            return;
        }
        pick = Choose(false);
        if (pick == Pick::Accessory) {
            isSnakeAccessEnabled = true;
            check = SaveKeys::Check.Sum(check, 1);
            SelectAccess();
            SaveKeys::Check.Set(check);
        }
    } else {
        pick = Choose(true);
        if (pick == Pick::Skin) {
            isSnakeSkinEnabled = true;
            check = 0;
            SelectSkin();
            SaveKeys::Check.Set(0);
        }
    }
    if (pick == Pick::None) {
        platform::Log::write("No new item to offer in this level");
    }
}

void SnakePropsPopup::SelectSkin() {
    Offer(snakeSkin, selectButtonSkin);
}

void SnakePropsPopup::SelectAccess() {
    Offer(snakeAccess, selectButtonAccess);
}

void SnakePropsPopup::Offer(std::vector<Ref<GameObject>>& pictures,
                            std::vector<Ref<platform::Button>>& buttons) {
    const int n = static_cast<int>(std::min(pictures.size(), buttons.size()));
    if (n == 0) {
        return;
    }
    // Position 0, the next item the shop sells, only when it is the last one left.
    unlockIndexValue = n == 1 ? 0 : platform::Random::Range(1, n);
    if (&pictures == &snakeAccess) {
        platform::Log::write("SnakeAccessUnlock" + std::to_string(unlockIndexValue));
    }
    const auto at = static_cast<std::size_t>(unlockIndexValue);
    platform::Sprite* sprite = pictureOf(pictures[at].get());
    showPicture(SnakeDisplayImage, sprite);
    showPicture(ChestDisplayImage, sprite);
    unlockButton = buttons[at];
    if (platform::Button* keep = keepItBtn.get()) {
        keep->onClick.AddListener([self = Ref<SnakePropsPopup>(this)] {
            if (SnakePropsPopup* popup = self.get()) {
                popup->NewSnakePropDisplayButton();
            }
        });
    }
}

void SnakePropsPopup::NewSnakePropDisplayButton() {
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (!hub) {
        PluginEssentials::NoRewardedAd();
        return;
    }
    const AdMobManager* ads = hub->admobManager.get();
    if (!ads || !ads->rewardedAd) {
        if (AudioManager* audio = AudioManager::Instance.get()) {
            audio->HitSound();
        }
        PluginEssentials::NoRewardedAd();
        return;
    }
    // An ad that is still loading: the button does nothing yet, the player may refuse.
    if (!ads->rewardedLoaded()) {
        PluginEssentials::NoRewardedAd();
        return;
    }
    isSnakePropDisplayed = true;
    hub->ShowRewardedAds();
    if (Ui* ui = Ui::instance.get()) {
        if (GameObject* panel = ui->snakeSkinPanel.get()) {
            panel->SetActive(false);
        }
    }
}

bool SnakePropsPopup::hasOffer() const {
    const RewardUnlockChecker* marker = markerOf(unlockButton.get());
    return marker && !marker->isUnlocked;
}

void SnakePropsPopup::Unlock() {
    platform::Button* button = unlockButton.get();
    RewardUnlockChecker* marker = markerOf(button);
    // Nothing picked in this level, or the pick already given (taken in the popup, then won
    // again in the chest zone): an item is given and counted once.
    if (!marker || marker->isUnlocked) {
        return;
    }
    SavedBatch batch;
    marker->Grant(batch);
    if (GameObject* slot = button->gameObject().parent()) {
        if (GameObject* owned = slot->child(2)) {
            owned->SetActive(true);
        }
    }
    const ItemShop::Kind kind =
        isSnakeAccessEnabled ? ItemShop::Kind::Accessories : ItemShop::Kind::Skins;
    if (!isSnakeAccessEnabled && !isSnakeSkinEnabled) {
        batch.Commit();
        return;
    }
    // The shop counts the item, selects it and saves all of it with the grant.
    if (const ItemShop::Handlers* shop = ItemShop::Of(kind)) {
        shop->given(batch, *marker);
    } else {
        batch.Commit();
    }
}

void SnakePropsPopup::Victory() {
    // The popup stands in for the claim panel; refusing takes it down so that the claim panel
    // the victory sequence opens next is not left underneath it.
    if (Ui* ui = Ui::instance.get()) {
        if (GameObject* panel = ui->snakeSkinPanel.get()) {
            panel->SetActive(false);
        }
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}
