#include "screens/KeyOpenChest.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"
#include "services/PluginEssentials.hpp"

#include <string>

COIL_REGISTER_COMPONENT(KeyOpenChest)

void KeyOpenChest::Reflect(platform::TypeBuilder<KeyOpenChest>& t) {
    // Counts, amounts, speeds, rates, distances and times: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    t.field("buttonValues", &KeyOpenChest::buttonValues, kNotNegative)
        .field("maskButtons", &KeyOpenChest::maskButtons)
        .field("hiddenGifts", &KeyOpenChest::hiddenGifts)
        .field("count", &KeyOpenChest::count, kNotNegative)
        .field("gemMaxValue", &KeyOpenChest::gemMaxValue, kNotNegative)
        .field("gemMinValue", &KeyOpenChest::gemMinValue, kNotNegative)
        .field("goldMaxValue", &KeyOpenChest::goldMaxValue, kNotNegative)
        .field("goldMinValue", &KeyOpenChest::goldMinValue, kNotNegative)
        .field("buttonPressCount", &KeyOpenChest::buttonPressCount, kNotNegative)
        .field("keySprite", &KeyOpenChest::keySprite)
        .field("extra3keysBtn", &KeyOpenChest::extra3keysBtn)
        .field("myanimator", &KeyOpenChest::myanimator)
        .method("AddButtonCount", &KeyOpenChest::AddButtonCount)
        .method("KeyDisable", &KeyOpenChest::KeyDisable)
        .method("CountTest", &KeyOpenChest::CountTest)
        .method("DelayWin", &KeyOpenChest::DelayWin)
        .method("Extra3Keys", &KeyOpenChest::Extra3Keys)
        .method("AddingExtra3Keys", &KeyOpenChest::AddingExtra3Keys)
        .method("Victory", &KeyOpenChest::Victory);
}

using platform::GameObject;
namespace {

// The nine gifts of a chest: three key sets of three.
constexpr int kGiftsPerChest = 9;

template <class T> T* at(const std::vector<platform::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

// A gift object keeps its value label and diamond marker under child 1, then that child's
// child 4.
GameObject* giftFace(GameObject* gift) {
    GameObject* inner = gift ? gift->child(1) : nullptr;
    return inner ? inner->child(4) : nullptr;
}

void chestCue() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->ChestBox();
    }
}

// Spends one key of the level manager's count (never below 0) and stores what is left.
void spendKey(GameManager& gm) {
    if (gm.totalKey > 0) {
        gm.totalKey -= 1;
    }
    SaveKeys::totalKey.Set(gm.totalKey);
}

void revealGift(GameObject* gift) {
    if (!gift) {
        return;
    }
    if (auto* anim = gift->GetComponent<platform::Animator>()) {
        anim->setEnabled(true);
    }
}

} // namespace

void KeyOpenChest::Awake() {
    instance = this;
    ListenToServices();
}

void KeyOpenChest::Start() {
    refCount = static_cast<int>(buttonValues.size());
    _opened.assign(buttonValues.size(), false);
    for (std::size_t j = 0; j < buttonValues.size(); ++j) {
        count += 1;
        const bool diamonds = count % 3 == 0;
        const int value = diamonds ? platform::Random::Range(gemMinValue, gemMaxValue)
                                   : platform::Random::Range(goldMinValue, goldMaxValue) * 5;
        buttonValues[j] = value;
        GameObject* face = giftFace(at(hiddenGifts, j));
        if (GameObject* label = face ? face->child(2) : nullptr) {
            if (auto* text = label->GetComponent<platform::Text>()) {
                text->text = std::to_string(value);
            }
        }
        if (!diamonds && face) {
            if (GameObject* marker = face->child(1)) {
                marker->SetActive(false);
            }
        }
        // The scene's own handler on the mask (AddButtonCount) runs before this one.
        if (platform::Button* mask = at(maskButtons, j)) {
            mask->onClick.AddListener([self = platform::Ref<KeyOpenChest>(this), j, diamonds] {
                if (KeyOpenChest* chest = self.get()) {
                    chest->OpenSlot(j, diamonds);
                }
            });
        }
    }
}

void KeyOpenChest::OpenSlot(std::size_t j, bool diamonds) {
    if (j >= _opened.size() || _opened[j]) {
        return;
    }
    _opened[j] = true;
    platform::Button* mask = at(maskButtons, j);
    // An opened gift stays open: its mask takes no more presses, so a later press neither
    // counts towards the key set nor pays again, even after the extra keys unlock the masks.
    if (mask) {
        mask->setEnabled(false);
    }
    const int value = j < buttonValues.size() ? buttonValues[j] : 0;
    GameObject* gift = at(hiddenGifts, j);
    if (diamonds) {
        KeyOpenButtonGem(value, gift, mask);
    } else {
        KeyOpenButtonGold(value, gift, mask);
    }
}

void KeyOpenChest::AddButtonCount() {
    buttonPressCount += 1;
    KeyDisable();
}

void KeyOpenChest::KeyDisable() {
    if (buttonPressCount != 3) {
        return;
    }
    for (const auto& mask : maskButtons) {
        if (platform::Button* b = mask.get()) {
            b->interactable = false;
        }
    }
    if (SaveKeys::totalKey.Get() > 0) {
        SaveKeys::totalKey.Set(0);
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->totalKey = 0;
        }
    }
}

void KeyOpenChest::KeyOpenButtonGold(int value, GameObject* obj, platform::Button* /*maskBtn*/) {
    revealGift(obj);
    platform::Log::write("Gold value " + std::to_string(value));
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        spendKey(*gm);
        gm->totalGold = SaveKeys::totalScore.Sum(SaveKeys::totalScore.Get(), value);
        SaveKeys::totalScore.Set(gm->totalGold);
    }
    if (obj) {
        obj->SetActive(true);
    }
    chestCue();
    HideKeyIcon();
    CountTest();
    if (gm && gm->totalKey == 0) {
        if (platform::Animator* anim = myanimator.get()) {
            anim->SetTrigger("change");
        }
    }
}

void KeyOpenChest::KeyOpenButtonGem(int value, GameObject* obj, platform::Button* /*maskBtn*/) {
    revealGift(obj);
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        spendKey(*gm);
        gm->totalDiamond = SaveKeys::totalDiamond.Sum(SaveKeys::totalDiamond.Get(), value);
    }
    chestCue();
    if (gm) {
        SaveKeys::totalDiamond.Set(gm->totalDiamond);
    }
    if (obj) {
        obj->SetActive(true);
    }
    CountTest();
    HideKeyIcon();
    if (gm && gm->totalKey == 0) {
        if (platform::Animator* anim = myanimator.get()) {
            anim->SetTrigger("change");
        }
    }
}

void KeyOpenChest::HideKeyIcon() {
    // One icon per key held; the press just counted took the last one still shown.
    if (buttonPressCount >= 1) {
        if (GameObject* icon = at(keySprite, static_cast<std::size_t>(buttonPressCount - 1))) {
            icon->SetActive(false);
        }
    }
}

void KeyOpenChest::CountTest() {
    showCount += 1;
    if (showCount == kGiftsPerChest) {
        if (platform::Button* extra = extra3keysBtn.get()) {
            extra->interactable = false;
        }
        Invoke("DelayWin", 1.5f);
    }
}

void KeyOpenChest::DelayWin() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->isVictory = true;
        gm->Victory();
    }
}

void KeyOpenChest::Extra3Keys() {
    // The keys are paid by a rewarded ad of the service hub, whose reward dispatcher calls
    // AddingExtra3Keys while this flag is raised. The ad's events come at a later frame's
    // hand-over, so raising the flag after asking is in time; it is raised only for an ad that
    // will show, as one raised for nothing would wait for a later ad, asked for by another offer
    // (the multiplier), to pay three keys.
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (!hub || !hub->rewardedLoaded()) {
        PluginEssentials::NoRewardedAd();
        return;
    }
    hub->ShowRewardedAds();
    extra3KeysAds = true;
}

void KeyOpenChest::ListenToServices() {
    ServiceHooks& hooks = PluginEssentials::hooks();
    _services.push_back(hooks.rewardEarned.subscribe(kRewardKeyChest, [this] {
        if (instance.get() == this && extra3KeysAds) {
            AddingExtra3Keys();
        }
    }));
    // The keys' ad ended unpaid (closed early, or not shown at all): the flag goes with it.
    _services.push_back(
        hooks.rewardedClosed.subscribe(kClosedKeyChest, [this] { extra3KeysAds = false; }));
    _services.push_back(hooks.rewardedShowFailed.subscribe([this] { extra3KeysAds = false; }));
}

void KeyOpenChest::AddingExtra3Keys() {
    extra3KeysAds = false;
    SaveKeys::totalKey.Set(3);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->totalKey = SaveKeys::totalKey.Get();
    }
    if (platform::Animator* anim = myanimator.get()) {
        anim->SetTrigger("change");
    }
    for (const auto& icon : keySprite) {
        if (GameObject* o = icon.get()) {
            o->SetActive(true);
        }
    }
    for (const auto& mask : maskButtons) {
        if (platform::Button* b = mask.get()) {
            b->interactable = true;
        }
    }
    buttonPressCount = 0;
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->DiamondCatch();
    }
}

void KeyOpenChest::Victory() {
    GameManager* gm = GameManager::Instance.get();
    platform::Log::write("key " + std::to_string(gm ? gm->totalKey : 0));
    if (Ui* ui = Ui::instance.get()) {
        if (GameObject* panel = ui->keyOpenPanel.get()) {
            panel->SetActive(false);
        }
        if (GameObject* sub = ui->victorySubPanel.get()) {
            sub->SetActive(true);
        }
    }
    if (gm) {
        gm->isVictory = true;
        gm->Victory();
    }
}
