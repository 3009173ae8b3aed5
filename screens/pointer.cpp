/*
 * Pays a multiple of the level's gold and diamonds, chosen by the zone a needle stops in. The zone
 * methods record the zone in count and work out the amounts, and Update copies count into temp,
 * which GiveRewards branches on. ButtonClick stops the needle and either pays at once or shows an
 * ad first. The payout runs from MultiplierRandom, which lets it happen once, through GiveRewards
 * to Calculation, which updates the totals, saves them and refreshes the panel. Delayed calls then
 * open the item panel or the next level.
 */
#include "screens/pointer.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/LevelManager.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"
#include "services/PluginEssentials.hpp"

#include <limits>
#include <string>

COIL_REGISTER_COMPONENT(pointer)

void pointer::Reflect(platform::TypeBuilder<pointer>& t) {
    // Invoke below names OpenPanel, OpenNextLevel and LoadNextLevel as strings, so a name changed
    // here has to change there as well.
    t.field("multiplyText", &pointer::multiplyText)
        .field("goldText", &pointer::goldText)
        .field("diamondText", &pointer::diamondText)
        .field("gold", &pointer::gold)
        .field("diamond", &pointer::diamond)
        .field("count", &pointer::count)
        .field("anim", &pointer::anim)
        .field("bigChest", &pointer::bigChest)
        .field("claimAnim", &pointer::claimAnim)
        .field("chest4X", &pointer::chest4X)
        .method("Double", &pointer::Double)
        .method("Triple", &pointer::Triple)
        .method("Chest", &pointer::Chest)
        .method("ButtonClick", &pointer::ButtonClick)
        .method("MultiplierRandom", &pointer::MultiplierRandom)
        .method("GiveRewards", &pointer::GiveRewards)
        .method("Calculation", &pointer::Calculation)
        .method("OpenPanel", &pointer::OpenPanel)
        .method("ClaimChestReward", &pointer::ClaimChestReward)
        .method("OpenNextLevel", &pointer::OpenNextLevel)
        .method("LoadNextLevel", &pointer::LoadNextLevel)
        .method("FinalChestOpen", &pointer::FinalChestOpen);
}

using platform::GameObject;
namespace {

void setText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

// factor times an amount, held to what an int can carry.
int times(int factor, int amount) {
    // Multiplied in 64 bits so that the product cannot overflow before it is limited: 5 times
    // 1,000,000,000 comes back as 2,147,483,647, and a negative product as 0.
    const long long product = static_cast<long long>(factor) * amount;
    constexpr long long kMax = std::numeric_limits<int>::max();
    return product > kMax ? static_cast<int>(kMax) : product < 0 ? 0 : static_cast<int>(product);
}

void playFlights() {
    if (Ui* ui = Ui::instance.get()) {
        ui->StartCoinParticle(Ui::ScreenCentre());
        ui->StartGemParticle(Ui::ScreenCentre());
    }
}

void cue(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        (audio->*play)();
    }
}

void setShown(const platform::Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

} // namespace

void pointer::Awake() {
    instance = this;
}

void pointer::OnDestroy() {
    // Clears the slot only while it still points here, so a newer pointer that has taken it over
    // stays registered.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void pointer::Update() {
    // Brings the zone GiveRewards will read up to date once a frame; Double and Chest also set it
    // at once.
    temp = count;
}

void pointer::Multiply(int factor, bool showAmounts) {
    const GameManager* gm = GameManager::Instance.get();
    // Starts from the level's own amounts, not from the last result, so a needle swinging back and
    // forth before the payout does not compound: 30 gold gives 60 in the x2 zone and 90 in the x3
    // zone. Without a GameManager both amounts are 0.
    gold = times(factor, gm ? gm->CurrentLevelGold() : 0);
    diamond = times(factor, gm ? gm->CurrentLevelDiamond() : 0);
    if (showAmounts) {
        setText(goldText, std::to_string(gold));
        setText(diamondText, std::to_string(diamond));
    }
}

void pointer::Double() {
    count = 2;
    temp = 2;
    setText(multiplyText, "X2");
    Multiply(2, true);
}

void pointer::Triple() {
    count = 3;
    setText(multiplyText, "X3");
    Multiply(3, true);
}

void pointer::Chest() {
    count = 4;
    temp = 4;
    setText(multiplyText, "??");
    // The upper bound is exclusive, so the multiple is 4 or 5. It is drawn anew on each call, and
    // the gold and diamond labels are left as they were.
    const int m = platform::Random::Range(4, 6);
    Multiply(m, false);
    setText(chest4X, std::to_string(m) + "X");
}

void pointer::ButtonClick() {
    Ui* ui = Ui::instance.get();
    if (ui) {
        ui->SaveNumber();
    }
    const LevelManager* levels = LevelManager::instance.get();
    if (levels && levels->_sceneIndex == 1) {
        // The first level's multiplier is free.
        if (platform::Animator* needle = anim.get()) {
            needle->setEnabled(false);
        }
        cue(&AudioManager::Button);
        MultiplierRandom();
        return;
    }
    PluginEssentials* hub = PluginEssentials::instance.get();
    if (hub && hub->rewardedLoaded()) {
        if (platform::Animator* needle = anim.get()) {
            needle->setEnabled(false);
        }
        cue(&AudioManager::Button);
        if (ui) {
            // Raised before the ad is shown, so that it is already set when an event of that ad
            // arrives. Nothing is paid on this path yet.
            ui->claimRewardedClicked = true;
        }
        hub->ShowRewardedAds();
        if (ui) {
            // The plain claim takes the multiplier button's place while the ad's outcome is open;
            // Calculation hides it again once the bonus is paid.
            setShown(ui->claim3xBtn, false);
            setShown(ui->normalClaimBtn, true);
        }
        return;
    }
    // No ad to pay with: the needle swings on, the plain claim remains, and the player is told.
    PluginEssentials::NoRewardedAd();
    if (ui) {
        if (GameObject* button = ui->claim3xBtn.get()) {
            // Only the button's interaction is switched off; unlike the ad path, this one leaves
            // the object on the panel.
            if (auto* b = button->GetComponent<platform::Button>()) {
                b->interactable = false;
            }
        }
    }
}

void pointer::MultiplierRandom() {
    // One bonus per level, however the ad's events and the claim panel's calls come in.
    if (_isPaid) {
        return;
    }
    // Set before paying, so a call that comes back in while GiveRewards runs is turned away.
    _isPaid = true;
    GiveRewards();
    // The chest zone plays its flights elsewhere: in GiveRewards when there is no item to give,
    // otherwise in ClaimChestReward.
    if (count != 4) {
        playFlights();
    }
    platform::Log::write("Claim3XMultiplayer");
}

void pointer::GiveRewards() {
    Ui* ui = Ui::instance.get();
    SnakePropsPopup* popup = SnakePropsPopup::instance.get();
    // Calling the zone's method again refreshes gold and diamond just before Calculation pays
    // them.
    if (temp == 2 || temp == 3) {
        if (temp == 2) {
            Double();
        } else {
            Triple();
        }
        if (ui) {
            if (platform::Animator* chest = ui->chestParent.get()) {
                chest->SetTrigger("repeat");
            }
        }
        Invoke("OpenNextLevel", 2.f);
        Calculation();
        return;
    }
    if (temp == 4) {
        // Nothing left to win, or nothing this level's pick could find: the chest pays its
        // multiple only.
        const bool nothingToGive = !popup || popup->isSkinTotalFinished || !popup->hasOffer();
        if (nothingToGive) {
            // Draws the multiple again and rewrites its label, so this draw is the one paid: 20
            // gold becomes 80 or 100.
            Chest();
            playFlights();
            Invoke("LoadNextLevel", 1.5f);
            Calculation();
            return;
        }
        cue(&AudioManager::ChestBox);
        // No level change is scheduled on this path; ClaimChestReward does that later. The amounts
        // paid below are those of the latest Chest call.
        Invoke("OpenPanel", 0.15f);
        platform::Log::write("working");
        popup->Unlock();
        Calculation();
        return;
    }
    Calculation();
}

void pointer::Calculation() {
    if (SnakePropsPopup* popup = SnakePropsPopup::instance.get()) {
        popup->PropsUnlockOption();
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->CurrentLevelGold(gold);
        gm->CurrentLevelDiamond(diamond);
        gm->totalGold = SaveKeys::totalScore.Sum(gm->totalGold, gold);
        gm->totalDiamond = SaveKeys::totalDiamond.Sum(gm->totalDiamond, diamond);
        // Both totals go into one batch, so gold and diamonds are committed together.
        SavedBatch()
            .Set(SaveKeys::totalScore, gm->totalGold)
            .Set(SaveKeys::totalDiamond, gm->totalDiamond)
            .Commit();
        // The bonus is in the totals: a later run of the victory (after an ad) pays nothing
        // more for this level.
        gm->_creditedGold = gm->CurrentLevelGold();
        gm->_creditedDiamond = gm->CurrentLevelDiamond();
    }
    if (Ui* ui = Ui::instance.get()) {
        setText(ui->victoryPanelLevelDiamond, std::to_string(diamond));
        setText(ui->victoryPanelLevelScore, std::to_string(gold));
        // The totals the panel shows take the bonus in as well.
        if (const GameManager* gm = GameManager::Instance.get()) {
            setText(ui->victoryPanelTotalScore, std::to_string(gm->totalGold));
            setText(ui->victoryPanelTotalDiamond, std::to_string(gm->totalDiamond));
        }
        setShown(ui->claim3xBtn, false);
        ui->isTurnOff = true;
        // The plain claim is no longer offered, including the one the rewarded offer showed.
        setShown(ui->normalClaimBtn, false);
    }
}

void pointer::OpenPanel() {
    if (Ui* ui = Ui::instance.get()) {
        setShown(ui->UnlockedItem, true);
    }
}

void pointer::ClaimChestReward() {
    // The money was already paid by Calculation, so a claim here only plays the effects and
    // schedules the next level.
    cue(&AudioManager::DiamondCatch);
    playFlights();
    if (platform::Animator* claim = claimAnim.get()) {
        claim->SetTrigger("repeat");
    }
    Invoke("OpenNextLevel", 2.f);
}

void pointer::OpenNextLevel() {
    if (LevelManager* levels = LevelManager::instance.get()) {
        levels->NextLevel();
    }
}

void pointer::LoadNextLevel() {
    // The same step under a second name, which the chest without an item schedules after 1.5 s
    // instead of 2.
    OpenNextLevel();
}

void pointer::FinalChestOpen() {
    StartCoroutine(OpenBigChest());
}

platform::Routine pointer::OpenBigChest() {
    GameObject* parent = gameObject().parent();
    // The animator is looked for two levels up. If either ancestor or the animator is missing,
    // only the trigger is skipped and the chest still appears after the wait.
    if (GameObject* grand = parent ? parent->parent() : nullptr) {
        if (auto* animator = grand->GetComponent<platform::Animator>()) {
            animator->SetTrigger("repeat");
        }
    }
    co_await platform::wait_seconds(0.3f);
    setShown(bigChest, true);
    platform::Log::write("openChest!");
}
