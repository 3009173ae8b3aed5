/*
 * Sells three upgrades for gold (snake size, load time and eat multiplier) and offers a rewarded
 * ad when the gold falls short. Each button handler compares the gold with its price, then either
 * applies the upgrade as paid or raises a flag and asks for an ad; the reward event later applies
 * the flagged upgrade free. The Apply methods save the new values and then call the matching
 * set-up method, which reads the save again and rewrites the labels. While the panel is up, Update
 * keeps the hands, sprites and prices in step with the gold.
 */
#include "progression/Upgrades.hpp"

#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "progression/ShopNew.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"
#include "services/PluginEssentials.hpp"
#include "snake/EatScript.hpp"
#include "snake/SnakeMovement.hpp"

#include <charconv>
#include <string>

COIL_REGISTER_COMPONENT(Upgrades)

void Upgrades::Reflect(platform::TypeBuilder<Upgrades>& t) {
    t.field("effectSnakeSize", &Upgrades::effectSnakeSize)
        .field("effectSnakeLoader", &Upgrades::effectSnakeLoader)
        .field("effectSnakeEat", &Upgrades::effectSnakeEat)
        .field("HandSnakelevel", &Upgrades::HandSnakelevel)
        .field("HandSnakeLoader", &Upgrades::HandSnakeLoader)
        .field("HandSnakeEat", &Upgrades::HandSnakeEat)
        .field("snakeLengthButton", &Upgrades::snakeLengthButton)
        .field("animator", &Upgrades::animator)
        .field("size", &Upgrades::size)
        .field("level", &Upgrades::level)
        .field("requiredGoldForLevel", &Upgrades::requiredGoldForLevel)
        .field("snakeSizeText", &Upgrades::snakeSizeText)
        .field("goldTextForSnakeSize", &Upgrades::goldTextForSnakeSize)
        .field("snakeSwallowLoaderButton", &Upgrades::snakeSwallowLoaderButton)
        .field("requiredGoldForLoadTime", &Upgrades::requiredGoldForLoadTime)
        .field("snakeLoadText", &Upgrades::snakeLoadText)
        .field("goldTextForSnakeLoader", &Upgrades::goldTextForSnakeLoader)
        .field("loaderValue", &Upgrades::loaderValue)
        .field("loadCount", &Upgrades::loadCount)
        .field("snakeEatModifierButton", &Upgrades::snakeEatModifierButton)
        .field("requiredGoldForEatModify", &Upgrades::requiredGoldForEatModify)
        .field("snakeEatText", &Upgrades::snakeEatText)
        .field("goldTextForSnakeEat", &Upgrades::goldTextForSnakeEat)
        .field("shopButton", &Upgrades::shopButton)
        .field("shopPanel", &Upgrades::shopPanel)
        .field("snakeRewardSprite", &Upgrades::snakeRewardSprite)
        .method("SnakeLevel", &Upgrades::SnakeLevel)
        .method("SnakeLoader", &Upgrades::SnakeLoader)
        .method("SnakeEat", &Upgrades::SnakeEat)
        .method("ShopOpen", &Upgrades::ShopOpen)
        .method("SizeReward", &Upgrades::SizeReward)
        .method("LoaderReward", &Upgrades::LoaderReward)
        .method("EatReward", &Upgrades::EatReward)
        .method("SettingUpSnakeSize", &Upgrades::SettingUpSnakeSize)
        .method("SnakeLoaderValueSetUp", &Upgrades::SnakeLoaderValueSetUp)
        .method("SnakeEatValueSetUp", &Upgrades::SnakeEatValueSetUp)
        .method("Common", &Upgrades::Common)
        .method("NoCoins", &Upgrades::NoCoins);
}

using platform::GameObject;
using platform::Ref;
namespace {

// The first prices replace a saved price of 0, and each paid upgrade adds its rise: size costs
// 100, 200, 300 and so on, eating 500, 1000, 1500.
constexpr int kFirstSizePrice = 100;
constexpr int kFirstLoaderPrice = 100;
constexpr int kFirstEatPrice = 500;
constexpr int kSizePriceRise = 100;
constexpr int kLoaderPriceRise = 100;
constexpr int kEatPriceRise = 500;
constexpr float kSizeStep = 0.5f;
constexpr float kJointStep = 0.001f;
constexpr float kLoaderStep = 0.005f;

// 1, 1.5, 2: the shortest decimal that reads back as the same float.
std::string decimal(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr. The
    // shortest form of a float fits well within 32 characters.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

void setText(const Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

void setShown(GameObject* o, bool shown) {
    if (o) {
        o->SetActive(shown);
    }
}

void cue(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        (audio->*play)();
    }
}

platform::Image* lookOf(const Ref<platform::Button>& button) {
    return button ? button->gameObject().GetComponent<platform::Image>() : nullptr;
}

// The handler is a member pointer called on a reference that is tested at each click, so a click
// with no panel behind it does nothing.
template <class Fn> void wire(const Ref<platform::Button>& button, Upgrades& panel, Fn handler) {
    if (platform::Button* b = button.get()) {
        b->onClick.AddListener([self = Ref<Upgrades>(panel), handler] {
            if (Upgrades* u = self.get()) {
                (u->*handler)();
            }
        });
    }
}

// A price that rises with every paid upgrade, held to what an int can carry.
int raised(int price, int rise) {
    // The Sum of this one key serves all three prices; each caller saves the result under its own
    // key.
    return SaveKeys::goldForNextLevel.Sum(price, rise);
}

} // namespace

void Upgrades::Awake() {
    instance = this;
    // A reward earned for an upgrade: the flags are tested loader, eat, size, each cleared
    // before its grant.
    ServiceHooks& hooks = PluginEssentials::hooks();
    _services.push_back(hooks.rewardEarned.subscribe(kRewardUpgrades, [this] {
        // AskForAd raises one flag and lowers the other two, so an ad it asked for pays one
        // upgrade. With no flag up, this handler ignores the reward.
        if (isSnakeLoaderRewarded) {
            isSnakeLoaderRewarded = false;
            LoaderReward();
        }
        if (isSnakeEatRewarded) {
            isSnakeEatRewarded = false;
            EatReward();
        }
        if (isSnakeSizeRewarded) {
            isSnakeSizeRewarded = false;
            SizeReward();
        }
    }));
    // An ad that closed unpaid or could not show pays nothing: no later ad may pay its upgrade.
    auto drop = [this] {
        isSnakeSizeRewarded = false;
        isSnakeLoaderRewarded = false;
        isSnakeEatRewarded = false;
    };
    // Both ways an ad can end without paying share one handler, and the subscriptions are kept in
    // _services with the reward one.
    _services.push_back(hooks.rewardedClosed.subscribe(kClosedUpgrades, drop));
    _services.push_back(hooks.rewardedShowFailed.subscribe(drop));
}

void Upgrades::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void Upgrades::Start() {
    setShown(shopPanel.get(), false);
    wire(snakeLengthButton, *this, &Upgrades::SnakeLevel);
    SettingUpSnakeSize();
    wire(snakeSwallowLoaderButton, *this, &Upgrades::SnakeLoader);
    SnakeLoaderValueSetUp();
    wire(snakeEatModifierButton, *this, &Upgrades::SnakeEat);
    SnakeEatValueSetUp();
    wire(shopButton, *this, &Upgrades::ShopOpen);
    if (GameObject* head = platform::FindWithTag(GameTags::Head)) {
        // The effects are placed at the head once, here, and are not moved along with it
        // afterwards.
        for (const auto* effect : {&effectSnakeEat, &effectSnakeLoader, &effectSnakeSize}) {
            if (platform::ParticleSystem* e = effect->get()) {
                e->gameObject().setPosition(head->position());
            }
        }
    }
    // The buttons' own sprites are remembered before Update first runs NoCoins, which may replace
    // them with the reward sprite. Taken later, the reward sprite itself could be remembered and
    // the original lost.
    if (platform::Image* look = lookOf(snakeEatModifierButton)) {
        tempeat = look->sprite;
    }
    if (platform::Image* look = lookOf(snakeLengthButton)) {
        tempsize = look->sprite;
    }
    if (platform::Image* look = lookOf(snakeSwallowLoaderButton)) {
        temploader = look->sprite;
    }
}

void Upgrades::Update() {
    const SnakeMovement* snake = SnakeMovement::instance.get();
    // With no snake present the panel still refreshes; only a snake that reports play has begun
    // stops it.
    if (snake && snake->isAbilitiesDisabled) {
        return; // play has begun: the panel is on its way out
    }
    Common();
    NoCoins();
}

// The manager's running total wins over the saved score, which is used only when there is no
// manager.
int Upgrades::TotalGold() const {
    const GameManager* gm = GameManager::Instance.get();
    return gm ? gm->totalGold : SaveKeys::totalScore.Get();
}

void Upgrades::ShowTotalGold(int gold) {
    if (Ui* ui = Ui::instance.get()) {
        setText(ui->totalGold, std::to_string(gold));
    }
}

// --- Labels ---------------------------------------------------------------------------------

void Upgrades::SettingUpSnakeSize() {
    requiredGoldForLevel = SaveKeys::goldForNextLevel.Get();
    // A price of 0 means none has been set yet, so the first price is stored and later reads find
    // it.
    if (requiredGoldForLevel == 0) {
        requiredGoldForLevel = kFirstSizePrice;
        SaveKeys::goldForNextLevel.Set(requiredGoldForLevel);
    }
    size = SaveKeys::snakeSize.Get();
    // With no level saved, the value already in the field is kept as the fallback.
    level = SaveKeys::snakeLevel.Get(level);
    // Only a level and size that are both zero count as a fresh start. The pair is saved together,
    // so one is not stored without the other.
    if (level == 0 && size == 0.f) {
        level = 1;
        size = 1.f;
        SavedBatch().Set(SaveKeys::snakeSize, size).Set(SaveKeys::snakeLevel, level).Commit();
    }
    // After one upgrade from the start this reads "Lvl 2 : x 1.5".
    setText(snakeSizeText, "Lvl " + std::to_string(level) + " : x " + decimal(size));
    setText(goldTextForSnakeSize, std::to_string(requiredGoldForLevel));
}

void Upgrades::SnakeLoaderValueSetUp() {
    if (const GameManager* gm = GameManager::Instance.get()) {
        // The manager's load time overwrites the local one, so a new value must reach the manager
        // before this method runs again.
        loaderValue = gm->loaderLoadTime;
    }
    loadCount = SaveKeys::loadCount.Get();
    if (loadCount == 0.f) {
        loadCount = 1.f;
        SaveKeys::loadCount.Set(loadCount);
    }
    requiredGoldForLoadTime = SaveKeys::goldForLoader.Get();
    if (requiredGoldForLoadTime == 0) {
        requiredGoldForLoadTime = kFirstLoaderPrice;
        SaveKeys::goldForLoader.Set(requiredGoldForLoadTime);
    }
    setText(snakeLoadText, "Load Time : x" + decimal(loadCount));
    setText(goldTextForSnakeLoader, std::to_string(requiredGoldForLoadTime));
}

void Upgrades::SnakeEatValueSetUp() {
    requiredGoldForEatModify = SaveKeys::goldForEat.Get();
    int multiplier = SaveKeys::eatCount.Get();
    if (multiplier == 0) {
        multiplier = 1;
        SaveKeys::eatCount.Set(multiplier);
    }
    if (EatScript* mouth = EatScript::instance.get()) {
        // Hands the saved multiplier to the mouth, which ApplyEat later reads as its starting
        // point.
        mouth->eatCountModifier = multiplier;
    }
    if (requiredGoldForEatModify == 0) {
        requiredGoldForEatModify = kFirstEatPrice;
        SaveKeys::goldForEat.Set(requiredGoldForEatModify);
    }
    setText(snakeEatText, "Eat : x" + std::to_string(multiplier));
    setText(goldTextForSnakeEat, std::to_string(requiredGoldForEatModify));
}

// A hand appears once the gold reaches the price, the same limit at which a press buys instead of
// asking for an ad.
void Upgrades::Common() {
    const int gold = TotalGold();
    setShown(HandSnakelevel.get(), gold >= requiredGoldForLevel);
    setShown(HandSnakeLoader.get(), gold >= requiredGoldForLoadTime);
    setShown(HandSnakeEat.get(), gold >= requiredGoldForEatModify);
}

// Shows in advance what a press will do. At a price of 200, a player with 199 gold sees the reward
// sprite and no price, while one with 200 sees the button's own sprite and the price.
void Upgrades::NoCoins() {
    const int gold = TotalGold();
    auto look = [this, gold](const Ref<platform::Button>& button, platform::Sprite* own,
                             const Ref<platform::Text>& price, int required) {
        const bool affordable = gold >= required;
        if (platform::Image* image = lookOf(button)) {
            image->sprite = affordable ? own : snakeRewardSprite;
        }
        if (platform::Text* label = price.get()) {
            label->gameObject().SetActive(affordable);
        }
    };
    look(snakeLengthButton, tempsize, goldTextForSnakeSize, requiredGoldForLevel);
    look(snakeSwallowLoaderButton, temploader, goldTextForSnakeLoader, requiredGoldForLoadTime);
    look(snakeEatModifierButton, tempeat, goldTextForSnakeEat, requiredGoldForEatModify);
}

// --- Buying ---------------------------------------------------------------------------------

void Upgrades::AskForAd(Kind kind) {
    // The flags are set before the ad is requested, so the reward handler knows what to pay
    // however soon it is called. Asking again for another upgrade replaces the earlier request.
    isSnakeSizeRewarded = kind == Kind::Size;
    isSnakeLoaderRewarded = kind == Kind::Loader;
    isSnakeEatRewarded = kind == Kind::Eat;
    cue(&AudioManager::Button);
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowRewardedAds();
    }
}

void Upgrades::Celebrate(const Ref<platform::ParticleSystem>& effect) {
    if (platform::ParticleSystem* e = effect.get()) {
        e->Play();
    }
    cue(&AudioManager::Effect);
}

// Gold equal to the price is enough to buy. Because anything less leaves through the ad branch,
// the paid path cannot take the total below zero; the other two buttons work the same way.
void Upgrades::SnakeLevel() {
    if (platform::Animator* a = animator.get()) {
        a->SetTrigger("snakesize");
    }
    if (TotalGold() < requiredGoldForLevel) {
        AskForAd(Kind::Size);
        return;
    }
    ApplySize(true);
}

void Upgrades::SnakeLoader() {
    if (platform::Animator* a = animator.get()) {
        a->SetTrigger("snakeloader");
    }
    if (TotalGold() < requiredGoldForLoadTime) {
        AskForAd(Kind::Loader);
        return;
    }
    ApplyLoader(true);
}

void Upgrades::SnakeEat() {
    if (platform::Animator* a = animator.get()) {
        a->SetTrigger("snakeeat");
    }
    if (TotalGold() < requiredGoldForEatModify) {
        AskForAd(Kind::Eat);
        return;
    }
    ApplyEat(true);
}

// A reward grants the same step as a purchase but takes no gold and leaves the price where it was.
void Upgrades::SizeReward() {
    ApplySize(false);
}

void Upgrades::LoaderReward() {
    ApplyLoader(false);
}

void Upgrades::EatReward() {
    ApplyEat(false);
}

// With 250 gold, a price of 100 and a snake at level 1 and size 1, a paid call leaves 150 gold, a
// price of 200, level 2 and size 1.5. An unpaid call changes only the level, size and length.
void Upgrades::ApplySize(bool paid) {
    GameManager* gm = GameManager::Instance.get();
    Celebrate(effectSnakeSize);
    size += kSizeStep;
    level = SaveKeys::snakeLevel.Sum(level, 1);
    SavedBatch batch;
    if (gm) {
        // The saved length and the joint distance are kept equal, so both grow by the same small
        // step. Without a manager the length is left out of the batch.
        gm->snakeSavedLength += kJointStep;
        gm->minDistBtwSnakeBodyJoints = gm->snakeSavedLength;
        batch.Set(SaveKeys::snakeLength, gm->snakeSavedLength);
    }
    int gold = TotalGold();
    if (paid) {
        // The current price is taken before it is raised; in the other order the player would pay
        // the next upgrade's price.
        gold -= requiredGoldForLevel;
        requiredGoldForLevel = raised(requiredGoldForLevel, kSizePriceRise);
    }
    if (gm) {
        // TotalGold reads this value first, so the next Update would still judge by the old gold
        // if it were not written here.
        gm->totalGold = gold;
    }
    batch.Set(SaveKeys::totalScore, gold)
        .Set(SaveKeys::goldForNextLevel, requiredGoldForLevel)
        .Set(SaveKeys::snakeSize, size)
        .Set(SaveKeys::snakeLevel, level)
        .Commit();
    ShowTotalGold(gold);
    // Must follow the commit, because it reloads the price, size and level from the save and would
    // otherwise put the old values back.
    SettingUpSnakeSize();
}

void Upgrades::ApplyLoader(bool paid) {
    GameManager* gm = GameManager::Instance.get();
    Celebrate(effectSnakeLoader);
    int gold = TotalGold();
    if (paid) {
        gold -= requiredGoldForLoadTime;
        requiredGoldForLoadTime = raised(requiredGoldForLoadTime, kLoaderPriceRise);
    }
    if (gm) {
        gm->totalGold = gold;
    }
    // The count shown to the player rises by a whole step while the actual load time moves by
    // 0.005, so the label counts upgrades and not seconds.
    loadCount += 1.f;
    loaderValue += kLoaderStep;
    SavedBatch()
        .Set(SaveKeys::goldForLoader, requiredGoldForLoadTime)
        .Set(SaveKeys::totalScore, gold)
        .Set(SaveKeys::loadCount, loadCount)
        .Set(SaveKeys::loadTime, loaderValue)
        .Commit();
    ShowTotalGold(gold);
    if (gm) {
        // Has to happen before the set-up call below, which copies the manager's load time into
        // loaderValue and would undo the step.
        gm->loaderLoadTime = loaderValue;
    }
    SnakeLoaderValueSetUp();
}

void Upgrades::ApplyEat(bool paid) {
    GameManager* gm = GameManager::Instance.get();
    Celebrate(effectSnakeEat);
    int gold = TotalGold();
    if (paid) {
        gold -= requiredGoldForEatModify;
        requiredGoldForEatModify = raised(requiredGoldForEatModify, kEatPriceRise);
    }
    if (gm) {
        gm->totalGold = gold;
    }
    EatScript* mouth = EatScript::instance.get();
    const int multiplier =
        SaveKeys::eatCount.Sum(mouth ? mouth->eatCountModifier : SaveKeys::eatCount.Get(), 1);
    if (mouth) {
        mouth->eatCountModifier = multiplier;
    }
    // The multiplier, price and gold share one commit, so a purchase is saved whole.
    SavedBatch()
        .Set(SaveKeys::eatCount, multiplier)
        .Set(SaveKeys::goldForEat, requiredGoldForEatModify)
        .Set(SaveKeys::totalScore, gold)
        .Commit();
    ShowTotalGold(gold);
    // Reads the multiplier back from the save and passes it to the mouth again, so the label, the
    // mouth and the save agree.
    SnakeEatValueSetUp();
}

// --- The shop -------------------------------------------------------------------------------

void Upgrades::ShopOpen() {
    cue(&AudioManager::Button);
    Ui* ui = Ui::instance.get();
    if (ui) {
        setShown(ui->upgradePanel.get(), false);
    }
    setShown(shopPanel.get(), true);
    if (ui) {
        setShown(ui->inGameUi.get(), false);
    }
    if (ShopNew* shop = ShopNew::instance.get()) {
        if (GameObject* display = shop->shopDisplay.get()) {
            if (auto* anim = display->GetComponent<platform::Animator>()) {
                // The accessory page switches this animator off when a press finds no position
                // left to sell, so it is switched on again each time the shop opens.
                anim->setEnabled(true);
                anim->SetBool("isPlay", false);
            }
        }
    }
    if (ui) {
        // The shop trades in diamonds, so its label is filled from the saved diamond total and not
        // from the gold used on this panel.
        setText(ui->shopGemText, std::to_string(SaveKeys::totalDiamond.Get()));
    }
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->HideBannerAds();
    }
}
