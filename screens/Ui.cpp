/*
 * Drives the HUD of a level: it shows what the level's GameManager announces, handles the buttons,
 * and acts on ad results from the service hub. Awake publishes `instance` and sets up both groups
 * of subscriptions: Listen turns level events into labels, panels and tweens, while
 * ListenToServices routes ad results to handlers that check a flag before they act. Start reads
 * the saved progress, and SetUpProgressStrip moves it on to the values for the next level;
 * SaveNumber stores those when the plain claim is taken, so it must run after Start. Delayed steps
 * go through Invoke by method name.
 */
#include "screens/Ui.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CoinFlight.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/AudioManager.hpp"
#include "screens/LevelManager.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/pointer.hpp"
#include "services/PluginEssentials.hpp"

#include <string>

COIL_REGISTER_COMPONENT(Ui)

void Ui::Reflect(platform::TypeBuilder<Ui>& t) {
    // The strings are separate from the C++ names. Invoke uses "ReloadLevel", "ShowingAds",
    // "InvokingNormalClaimButton" and "TutDisable" further down, so renaming one of those methods
    // means changing its entry here and the Invoke call together.
    t.field("targetCountText", &Ui::targetCountText)
        .field("claimX3txt", &Ui::claimX3txt)
        .field("claimNormaltxt", &Ui::claimNormaltxt)
        .field("pause", &Ui::pause)
        .field("pausedText", &Ui::pausedText)
        .field("home", &Ui::home)
        .field("isPaused", &Ui::isPaused)
        .field("retryBtn", &Ui::retryBtn)
        .field("nextBtn", &Ui::nextBtn)
        .field("inGameUi", &Ui::inGameUi)
        .field("victoryUi", &Ui::victoryUi)
        .field("defeatUi", &Ui::defeatUi)
        .field("confettiEffect", &Ui::confettiEffect)
        .field("foodText", &Ui::foodText)
        .field("joystickCanvas", &Ui::joystickCanvas)
        .field("goldText", &Ui::goldText)
        .field("diamondText", &Ui::diamondText)
        .field("comboTextWords", &Ui::comboTextWords)
        .field("comboValueText", &Ui::comboValueText)
        .field("victoryPanelLevelScore", &Ui::victoryPanelLevelScore)
        .field("victoryPanelTotalScore", &Ui::victoryPanelTotalScore)
        .field("victoryPanelLevelDiamond", &Ui::victoryPanelLevelDiamond)
        .field("victoryPanelTotalDiamond", &Ui::victoryPanelTotalDiamond)
        .field("timeLimitForEat", &Ui::timeLimitForEat)
        .field("inGameCoin", &Ui::inGameCoin)
        .field("loadingBarToEatTarget", &Ui::loadingBarToEatTarget)
        .field("fellDownText", &Ui::fellDownText)
        .field("tutorialText", &Ui::tutorialText)
        .field("totalGold", &Ui::totalGold)
        .field("totalDiamond", &Ui::totalDiamond)
        .field("upgradePanel", &Ui::upgradePanel)
        .field("killIndicator", &Ui::killIndicator)
        .field("isTutorialEnabled", &Ui::isTutorialEnabled)
        .field("claimRewardedClicked", &Ui::claimRewardedClicked)
        .field("reviveRwardedClicked", &Ui::reviveRwardedClicked)
        .field("inVictoryPanle", &Ui::inVictoryPanle)
        .field("notEnoughGemsText", &Ui::notEnoughGemsText)
        .field("keyOpenPanel", &Ui::keyOpenPanel)
        .field("keyText", &Ui::keyText)
        .field("victorySubPanel", &Ui::victorySubPanel)
        .field("normalClaimBtn", &Ui::normalClaimBtn)
        .field("diamondTextNormal", &Ui::diamondTextNormal)
        .field("shopGemText", &Ui::shopGemText)
        .field("claim3xBtn", &Ui::claim3xBtn)
        .field("barmeter", &Ui::barmeter)
        .field("BigChest", &Ui::BigChest)
        .field("UnlockedItem", &Ui::UnlockedItem)
        .field("chestParent", &Ui::chestParent)
        .field("coinParticle", &Ui::coinParticle)
        .field("gemParticle", &Ui::gemParticle)
        .field("coinGameParticle", &Ui::coinGameParticle)
        .field("gemGameParticle", &Ui::gemGameParticle)
        .field("shopGemParticle", &Ui::shopGemParticle)
        .field("gemTotalImage", &Ui::gemTotalImage)
        .field("coinTotalImage", &Ui::coinTotalImage)
        .field("coinGameImage", &Ui::coinGameImage)
        .field("gemGameImage", &Ui::gemGameImage)
        .field("snakeSkinPanel", &Ui::snakeSkinPanel)
        .field("shopGemPos", &Ui::shopGemPos)
        .field("filler", &Ui::filler)
        .field("LevelShowParent", &Ui::LevelShowParent)
        .field("completedLevel", &Ui::completedLevel)
        .field("currentLevel", &Ui::currentLevel)
        .field("levelShowNext", &Ui::levelShowNext)
        .field("vibrationImg", &Ui::vibrationImg)
        .field("levelImage", &Ui::levelImage)
        .field("currentLevelImage", &Ui::currentLevelImage)
        .field("nextLevelImage", &Ui::nextLevelImage)
        .field("reviveBtn", &Ui::reviveBtn)
        .method("Retry", &Ui::Retry)
        .method("ReloadLevel", &Ui::ReloadLevel)
        .method("MainMenu", &Ui::MainMenu)
        .method("NextLevel", &Ui::NextLevel)
        .method("Paused", &Ui::Paused)
        .method("VibrationSwitch", &Ui::VibrationSwitch)
        .method("VibrationImageSetup", &Ui::VibrationImageSetup)
        .method("NormalClaimDiamonds", &Ui::NormalClaimDiamonds)
        .method("ShowingAds", &Ui::ShowingAds)
        .method("LoadClaimButton", &Ui::LoadClaimButton)
        .method("InvokingNormalClaimButton", &Ui::InvokingNormalClaimButton)
        .method("EnableNextButton", &Ui::EnableNextButton)
        .method("Revive", &Ui::Revive)
        .method("NewItemUnlockButton", &Ui::NewItemUnlockButton)
        .method("AudioShopButton", &Ui::AudioShopButton)
        .method("Tutorial", &Ui::Tutorial)
        .method("TutDisable", &Ui::TutDisable)
        .method("SaveNumber", &Ui::SaveNumber)
        .method("OpenSliderChest", &Ui::OpenSliderChest)
        .method("Big", &Ui::Big)
        .method("StartGemParticleTransform", &Ui::StartGemParticleTransform)
        .method("SpawnBoth", &Ui::SpawnBoth)
        .method("SpawnGameBoth", &Ui::SpawnGameBoth);
}

using platform::GameObject;
using platform::Ref;
namespace {

// This overload and the next let setShown take a Ref to an object or to a component. A null
// component gives a null object, so gameObject() is not called on nothing.
GameObject* objectOf(GameObject* o) {
    return o;
}
GameObject* objectOf(platform::Component* c) {
    return c ? &c->gameObject() : nullptr;
}

// Shows or hides the object behind a reference (an object, or the object of a label, image or
// button); an unset reference is skipped.
template <class T> void setShown(const Ref<T>& ref, bool shown) {
    if (GameObject* o = objectOf(ref.get())) {
        o->SetActive(shown);
    }
}

void setText(const Ref<platform::Text>& label, const std::string& text) {
    // An unset label is skipped, so callers can write to a label without checking that the scene
    // has one.
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

void setNumber(const Ref<platform::Text>& label, int value) {
    setText(label, std::to_string(value));
}

// Shows or hides the parent of a label's object.
void setParentShown(const Ref<platform::Text>& label, bool shown) {
    if (platform::Text* t = label.get()) {
        // Hiding the parent takes whatever sits beside the label with it, such as an icon. A label
        // without a parent is left as it is.
        if (GameObject* parent = t->gameObject().parent()) {
            parent->SetActive(shown);
        }
    }
}

void buttonCue() {
    // Without an AudioManager the click is silent and the rest of the handler still runs.
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
}

// Wires a click to a handler of the HUD; the handler is skipped once the HUD is gone.
void wireClick(const Ref<platform::Button>& button, Ui& ui, void (Ui::*handler)()) {
    if (platform::Button* b = button.get()) {
        b->onClick.AddListener([self = Ref<Ui>(ui), handler] {
            if (Ui* u = self.get()) {
                (u->*handler)();
            }
        });
    }
}

// The defeat panel's reason until a contact writes its own.
const char* defaultReason() {
    // Without a GameManager the answer is "You fell down", the same as for a level where
    // isVaccumTypeEnabled is off.
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->isVaccumTypeEnabled ? "Out of time" : "You fell down";
}

// The vibration icon's colour for the hub's switch.
platform::Color vibrationColour(bool on) {
    return on ? platform::Color{1.f, 1.f, 1.f, 1.f} : platform::Color{0.5f, 0.5f, 0.5f, 1.f};
}

// The picture index `index` within a list of `n` pictures: past the last comes the first
// again, and an index saved for a longer list still lands on a picture.
int wrapPicture(int index, int n) {
    // An empty list would make the remainder below divide by zero. The 0 returned is then not a
    // valid index, so callers still have to check that the list has pictures before they use it.
    if (n <= 0) {
        return 0;
    }
    // With 5 pictures, 7 gives 2 and 5 gives 0. C++ keeps the sign of the left operand, so -1 % 5
    // is -1, and adding n turns it into 4.
    const int r = index % n;
    return r < 0 ? r + n : r;
}

} // namespace

void Ui::Awake() {
    // Set first, since the service handlers compare `instance` with this object before they act. A
    // later Ui that wakes takes the place over, and this one then ignores those results.
    instance = this;
    // Listen needs a GameManager to subscribe to, so it runs from this callback with the manager
    // that `_level` hands over, not directly from Awake.
    _level.open([this](GameManager& gm) { Listen(gm); });
    ListenToServices();
}

void Ui::ListenToServices() {
    // The subscriptions are kept in `_services`. An ad result carries no word here of which offer
    // asked for it, so each handler reads its own flag (claimRewardedClicked,
    // reviveRwardedClicked, inVictoryPanle or isRewardIngameDiamond) and returns when it is down.
    ServiceHooks& hooks = PluginEssentials::hooks();
    // Only the level's own screen (the instance) acts on them.
    auto mine = [this](void (Ui::*handler)()) {
        return [this, handler] {
            if (instance.get() == this) {
                (this->*handler)();
            }
        };
    };
    _services.push_back(hooks.rewardEarned.subscribe(kRewardClaim, mine(&Ui::ClaimRewardEarned)));
    _services.push_back(hooks.rewardEarned.subscribe(kRewardRevive, mine(&Ui::ReviveRewardEarned)));
    _services.push_back(hooks.rewardedClosed.subscribe(kClosedClaim, mine(&Ui::ClaimAdClosed)));
    // A revive ad that ended unpaid leaves no flag behind for a later ad to pay.
    _services.push_back(
        hooks.rewardedClosed.subscribe(kClosedRevive, [this] { reviveRwardedClicked = false; }));
    // An ad that fails to show lowers the flag as a closed one does. These two listeners skip the
    // `instance` check because they touch nothing but this object's own flag.
    _services.push_back(
        hooks.rewardedShowFailed.subscribe([this] { reviveRwardedClicked = false; }));
    _services.push_back(hooks.interstitialClosedOnHud.subscribe(
        kClosedVictoryPanel, mine(&Ui::InterstitialClosedOnVictoryPanel)));
    _services.push_back(hooks.interstitialClosedOnHud.subscribe(
        kClosedGiftCage, mine(&Ui::InterstitialClosedAfterGiftCage)));
}

// Subscribes the HUD to the level's events and hands every subscription to `_level.hold`. Handlers
// that need the manager again later capture `level`, a Ref, and check it when the event arrives
// instead of keeping the reference `gm`.
void Ui::Listen(GameManager& gm) {
    LevelEvents& e = gm.events;
    const Ref<GameManager> level(gm);
    // Builds a handler that prints an int into one label. It captures a pointer to the member, not
    // the label, so the Ref is looked up on each event and a label that is gone by then is
    // skipped.
    auto number = [this](Ref<platform::Text> Ui::*label) {
        return [this, label](int value) { setNumber(this->*label, value); };
    };
    _level.hold(e.targetCountChanged.subscribe(number(&Ui::targetCountText)));
    _level.hold(e.levelGoldChanged.subscribe(number(&Ui::goldText)));
    _level.hold(e.levelDiamondChanged.subscribe(number(&Ui::diamondText)));
    _level.hold(e.foodCountChanged.subscribe(number(&Ui::foodText)));
    _level.hold(e.keysShown.subscribe(number(&Ui::keyText)));
    // Gold goes to two labels, the HUD total and the victory panel's total, so both show the same
    // amount. Diamonds go to the HUD total here; the victory panel's diamond total is filled when
    // a panel opens with its VictoryScore.
    _level.hold(e.totalsShown.subscribe([this](int gold, int diamonds) {
        setNumber(totalDiamond, diamonds);
        setNumber(totalGold, gold);
        setNumber(victoryPanelTotalScore, gold);
    }));
    _level.hold(e.powerUpMeterShown.subscribe([this](bool shown) {
        if (platform::Image* f = filler.get()) {
            // The parent is switched, not the filler image alone, so the whole meter appears and
            // disappears as one.
            if (GameObject* meter = f->gameObject().parent()) {
                meter->SetActive(shown);
            }
        }
    }));
    _level.hold(e.powerUpStarted.subscribe([this, level] {
        if (GameManager* g = level.get()) {
            DrainPowerUpMeter(*g);
        }
    }));
    _level.hold(e.comboBonusShown.subscribe([this](int kills) { ShowComboBonus(kills); }));
    _level.hold(e.killShown.subscribe([this, level](int kills) {
        if (GameManager* g = level.get()) {
            ShowKill(*g, kills);
        }
    }));
    _level.hold(e.comboReset.subscribe([this] { setShown(killIndicator, false); }));
    // Clears both parts of the combo display, the word and the value. The kill indicator is
    // separate and is hidden by comboReset above.
    _level.hold(e.comboDisplayReset.subscribe([this] {
        for (const auto& word : comboTextWords) {
            setShown(word, false);
        }
        setShown(comboValueText, false);
    }));
    _level.hold(e.coinAdded.subscribe([this] {
        if (GameObject* coin = inGameCoin.get()) {
            if (auto* anim = coin->GetComponent<platform::Animator>()) {
                anim->SetTrigger("AddCoin");
            }
        }
    }));
    _level.hold(e.promptShown.subscribe([this](std::string_view text) { ShowPrompt(text); }));
    // The reason arrives as a string_view, so it is copied into a std::string for the label. It
    // replaces the default text that Start wrote, until ShowRevived puts the default back.
    _level.hold(e.defeatReasonWritten.subscribe(
        [this](std::string_view reason) { setText(fellDownText, std::string(reason)); }));
    _level.hold(e.confettiShown.subscribe([this] { setShown(confettiEffect, true); }));
    _level.hold(e.keyChestOpened.subscribe([this] { OpenKeyChest(); }));
    _level.hold(
        e.newItemOffered.subscribe([this](const VictoryScore& score) { OfferNewItem(score); }));
    _level.hold(
        e.claimPanelOpened.subscribe([this](const VictoryScore& score) { OpenClaimPanel(score); }));
    _level.hold(e.normalClaimDue.subscribe([this] { InvokingNormalClaimButton(); }));
    _level.hold(e.defeatShown.subscribe([this] { ShowDefeat(); }));
    _level.hold(e.revived.subscribe([this] { ShowRevived(); }));
}

// --- What the level announces ---------------------------------------------------------------

void Ui::ShowComboBonus(int kills) {
    // The words are hidden first because the last bonus may have left a different one showing;
    // without this two words could overlap.
    for (const auto& word : comboTextWords) {
        setShown(word, false);
    }
    setShown(comboValueText, true);
    if (!comboTextWords.empty()) {
        // The pick is used directly as an index, so it relies on Range leaving out its upper
        // bound: with 4 words it must give 0 to 3. The check for an empty list keeps this from
        // indexing into nothing.
        const int pick = platform::Random::Range(0, static_cast<int>(comboTextWords.size()));
        setShown(comboTextWords[static_cast<std::size_t>(pick)], true);
    }
    // Shows the sum unsolved: 4 kills read "4 x 30", not 120.
    setText(comboValueText, std::to_string(kills) + " x 30");
}

void Ui::ShowKill(GameManager& gm, int kills) {
    platform::Text* label = killIndicator.get();
    if (!label) {
        return;
    }
    label->gameObject().SetActive(true);
    // One shake at a time: kills during a shake only change the number.
    if (!gm.isShake) {
        // Raised before the tween starts, so the next kill sees a shake under way and does not
        // start a second one on a label that is already scaled. The flag lives on the manager, and
        // the completion reports back to it through ShakeOff.
        gm.isShake = true;
        platform::Tween::ShakeScale(label->gameObject(), 0.5f, 0.8f, 8, 45.f, true)
            .SetEase(platform::Ease::InOutBounce)
            .OnComplete([level = Ref<GameManager>(gm)] {
                if (GameManager* g = level.get()) {
                    g->ShakeOff();
                }
            });
    }
    // Written outside the shake check, so the number is right for every kill, including those that
    // come during a shake.
    label->text = std::to_string(kills);
}

void Ui::DrainPowerUpMeter(GameManager& gm) {
    fillAmount = 1.f;
    platform::Image* f = filler.get();
    if (!f) {
        return;
    }
    f->fillAmount = 1.f;
    // The meter is also the clock of the power-up: the tween runs the fill from 1 to 0 over a
    // duration of 5, and its completion is what calls TurnOffPowerUp. Changing the duration here
    // changes how long the power-up lasts. The manager is held by Ref, as it may be gone when the
    // tween ends.
    platform::Tween::Fill(*f, 0.f, 5.f).OnComplete([level = Ref<GameManager>(gm)] {
        if (GameManager* g = level.get()) {
            g->TurnOffPowerUp();
        }
    });
}

void Ui::ShowPrompt(std::string_view text) {
    if (GameObject* prompt = tutorialText.get()) {
        prompt->SetActive(true);
        // The label is searched for below the prompt object, after the prompt has been switched
        // on. A prompt without a Text still appears, with its content unchanged.
        if (auto* label = prompt->GetComponentInChildren<platform::Text>()) {
            label->text = std::string(text);
        }
    }
}

void Ui::OpenKeyChest() {
    setShown(joystickCanvas, false);
    setShown(inGameUi, false);
    // The key chest uses the victory screen with its usual sub-panel hidden. OpenClaimPanel later
    // swaps the two, hiding keyOpenPanel and showing victorySubPanel.
    setShown(victoryUi, true);
    setShown(keyOpenPanel, true);
    setShown(victorySubPanel, false);
}

void Ui::OfferNewItem(const VictoryScore& score) {
    // The labels are filled although victorySubPanel stays hidden below, so the amounts are
    // already in place if that panel is shown later.
    setNumber(victoryPanelLevelScore, score.levelGold);
    setNumber(victoryPanelLevelDiamond, score.levelDiamond);
    setNumber(victoryPanelTotalScore, score.totalGold);
    setNumber(victoryPanelTotalDiamond, score.totalDiamond);
    setNumber(claimNormaltxt, score.levelDiamond);
    setShown(victoryUi, true);
    setShown(joystickCanvas, false);
    setShown(inGameUi, false);
    setShown(victorySubPanel, false);
    setShown(snakeSkinPanel, true);
    // Resets the field alone; the saved LoadCount keeps its value until a claim counts on from
    // this 0 and stores the result.
    loadCount = 0;
}

void Ui::OpenClaimPanel(const VictoryScore& score) {
    setShown(inGameUi, false);
    // The claim panel may follow the key chest, so that panel is closed here. victoryUi is shown
    // again in any case, since the level can also arrive here straight from play.
    setShown(keyOpenPanel, false);
    setShown(victorySubPanel, true);
    setShown(victoryUi, true);
    setNumber(diamondTextNormal, score.levelDiamond);
    setNumber(victoryPanelLevelScore, score.levelGold);
    setNumber(victoryPanelLevelDiamond, score.levelDiamond);
    setNumber(victoryPanelTotalScore, score.totalGold);
    setNumber(victoryPanelTotalDiamond, score.totalDiamond);
    setShown(joystickCanvas, false);
    setNumber(claimNormaltxt, score.levelDiamond);
    // The multiplied amount comes ready-made in the score; nothing is multiplied here. The plain
    // claim label above shows levelDiamond itself.
    setNumber(claimX3txt, score.claimX3Diamonds);
}

void Ui::ShowDefeat() {
    setShown(joystickCanvas, false);
    setShown(defeatUi, true);
    setShown(inGameUi, false);
}

void Ui::ShowRevived() {
    // Revive checks this flag and returns, so the once-per-level rule holds even if the button is
    // missing or its handler is called some other way. Disabling the button only makes the rule
    // visible.
    _isRevived = true;
    if (platform::Button* revive = reviveBtn.get()) {
        revive->interactable = false;
    }
    setShown(defeatUi, false);
    setShown(inGameUi, true);
    setShown(joystickCanvas, true);
    // A contact may have written its own reason before the defeat. Without this reset, a second
    // defeat that writes none would show the old one.
    setText(fellDownText, defaultReason());
}

// --- The service hub's handlers -------------------------------------------------------------

void Ui::ClaimRewardEarned() {
    if (!claimRewardedClicked) {
        return;
    }
    // The count goes on from the field, not from a fresh read of the save, so the 0 set by
    // OfferNewItem takes effect here.
    loadCount = SaveKeys::LoadCount.Sum(loadCount, 1);
    SaveKeys::LoadCount.Set(loadCount);
    // Lowered once the reward is handled, so when the same ad then reports that it closed,
    // ClaimAdClosed finds the flag down and does not run the unpaid path.
    claimRewardedClicked = false;
    if (pointer* multiplier = pointer::instance.get()) {
        multiplier->MultiplierRandom();
    }
    platform::Log::write("Claim3X");
}

void Ui::ClaimAdClosed() {
    // Still raised: the multiplier's ad closed before it paid. The level ends in victory with the
    // plain claim offered; the flag stays.
    if (!claimRewardedClicked) {
        return;
    }
    // Time is set running again before Victory, in case the level was held at scale 0 while the ad
    // was up.
    platform::Time::setTimeScale(1.f);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
    setShown(normalClaimBtn, true);
}

void Ui::ReviveRewardEarned() {
    if (!reviveRwardedClicked) {
        return;
    }
    // Lowered before the revive, so one raised flag pays for one revive and a further reward finds
    // nothing to pay.
    reviveRwardedClicked = false;
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Revive();
    }
}

void Ui::InterstitialClosedOnVictoryPanel() {
    if (!inVictoryPanle) {
        return;
    }
    if (LevelManager* levels = LevelManager::instance.get()) {
        levels->NextLevel();
    }
    // Lowered so that the next interstitial to close does not move the level on again. The flag
    // goes down even when there is no LevelManager to advance.
    inVictoryPanle = false;
}

void Ui::InterstitialClosedAfterGiftCage() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->isRewardIngameDiamond) {
        return;
    }
    // Adds a fixed gift to the level's own amounts, not to the saved totals: a level at 5 diamonds
    // and 40 gold goes to 15 and 140. Called without an argument these functions read, with one
    // they write.
    gm->CurrentLevelDiamond(gm->CurrentLevelDiamond() + 10);
    gm->CurrentLevelGold(gm->CurrentLevelGold() + 100);
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->CoinSound();
    }
    SpawnGameBoth();
    // Ends the gift: until isRewardIngameDiamond is raised again, later interstitials return at
    // the check above and add nothing.
    gm->isRewardIngameDiamond = false;
}

void Ui::OnEnable() {
    // The totals are shown until play starts; the first touch of play swaps them for the
    // level's own amounts.
    setParentShown(totalDiamond, true);
    setParentShown(totalGold, true);
    setParentShown(goldText, false);
    setParentShown(diamondText, false);
    setShown(timeLimitForEat, false);
    setShown(tutorialText, false);
    if (GameObject* panel = upgradePanel.get()) {
        panel->SetActive(true);
        // The animator is looked up again each time the HUD is enabled. If no panel is set,
        // upgradePanelAnimator keeps the value it had.
        upgradePanelAnimator = panel->GetComponent<platform::Animator>();
    }
    VibrationImageSetup();
}

void Ui::Start() {
    // Has to be read before SetUpProgressStrip, which counts on from imageno and picks the level
    // pictures with it.
    imageno = SaveKeys::levelimage.Get();
    fillAmount = 0.f;
    if (platform::Image* f = filler.get()) {
        f->fillAmount = 0.f;
    }
    setShown(snakeSkinPanel, false);
    setShown(keyOpenPanel, false);
    setShown(notEnoughGemsText, false);

    wireClick(pause, *this, &Ui::Retry);
    wireClick(home, *this, &Ui::MainMenu);
    wireClick(nextBtn, *this, &Ui::NextLevel);

    setShown(pausedText, false);
    setShown(victoryUi, false);
    setShown(defeatUi, false);

    wireClick(retryBtn, *this, &Ui::Retry);

    setShown(confettiEffect, false);
    setShown(nextBtn, false);
    setShown(comboValueText, false);
    setShown(killIndicator, false);

    // The field starts from the saved count, and the claims below add to the field before they
    // store it.
    loadCount = SaveKeys::LoadCount.Get();

    for (const auto& word : comboTextWords) {
        setShown(word, false);
    }

    setText(fellDownText, defaultReason());

    // Calls the method of this class, which shows tutorialText for 3 seconds, not the video
    // tutorial component of the same name.
    if (isTutorialEnabled) {
        Tutorial();
    }

    SetUpProgressStrip();
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowBannerAds();
    }
}

// Draws the strip of five markers for this level, then moves the fields on to the next level's
// values. With 3 saved, markers 0 to 2 get completedLevel, marker 3 gets currentLevel, and
// LevelShowNo becomes 4. The marker and the level number are not stored here; SaveNumber does
// that. Calling this twice without a save in between starts over from the saved values.
void Ui::SetUpProgressStrip() {
    LevelShowNo = SaveKeys::levelshow.Get();
    LevelDisplayNo = SaveKeys::leveldisplay.Get();
    // Only SaveNumber writes the marker, always 0..4; anything else is a damaged save and
    // starts the stretch over rather than leaving the markers behind for good.
    if (LevelShowNo < 0 || LevelShowNo > 4) {
        LevelShowNo = 0;
    }

    GameObject* markers = LevelShowParent.get();
    // A missing strip, marker or Image is skipped, so a strip with fewer than five children still
    // colours those it has.
    auto colourMarker = [markers](int index, const platform::Color& colour) {
        if (!markers) {
            return;
        }
        if (GameObject* marker = markers->child(static_cast<std::size_t>(index))) {
            if (auto* image = marker->GetComponent<platform::Image>()) {
                image->color = colour;
            }
        }
    };
    if (LevelShowNo > 0) {
        for (int i = 0; i < LevelShowNo; ++i) {
            colourMarker(i, completedLevel);
        }
        platform::Log::write("Levelshowno is " + std::to_string(LevelShowNo));
    }
    // Must come before LevelShowNo is changed below, since it marks the level being played, not
    // the next one.
    colourMarker(LevelShowNo, currentLevel);

    const int pictures = static_cast<int>(levelImage.size());
    // 4 is the last marker, so the next level starts a new stretch at 0 with the next picture.
    // With 3 pictures and imageno at 2, the sum 3 wraps to 0.
    if (LevelShowNo == 4) {
        LevelShowNo = 0;
        imageno = wrapPicture(SaveKeys::levelimage.Sum(imageno, 1), pictures);
        platform::Log::write("Image No is " + std::to_string(imageno));
        SaveKeys::levelimage.Set(imageno);
    } else {
        LevelShowNo += 1;
    }

    // The save holds the last number stored, so this level shows one more: a saved 6 reads "Level
    // 7". SaveNumber then stores 7, and the next level shows 8. A level reloaded before that reads
    // 6 and shows 7 again.
    LevelDisplayNo = SaveKeys::leveldisplay.Sum(LevelDisplayNo, 1);
    if (platform::Text* line = levelShowNext.get()) {
        line->text = "Level " + std::to_string(LevelDisplayNo);
    }

    if (pictures > 0) {
        // Wrapped again because imageno may come straight from the save, when the branch that
        // wraps it was not taken. The next picture wraps as well: with 3 pictures and current at
        // 2, it is picture 0. With a single picture, both images show it.
        const int current = wrapPicture(imageno, pictures);
        if (platform::Image* image = currentLevelImage.get()) {
            image->sprite = levelImage[static_cast<std::size_t>(current)];
        }
        if (platform::Image* image = nextLevelImage.get()) {
            image->sprite =
                levelImage[static_cast<std::size_t>(wrapPicture(current + 1, pictures))];
        }
    }
}

void Ui::Update() {
    // Space is the keyboard's shortcut for the plain claim button: it claims only on the claim
    // panel, until its claim is taken or the multiplier has paid. Anywhere else (in play, on the
    // defeat panel) it would move on to the next level as if this one had been won.
    if (!platform::Input::GetKeyDown(platform::KeyCode::Space)) {
        return;
    }
    const GameObject* panel = victorySubPanel.get();
    // activeInHierarchy also counts hidden parents, so a sub-panel that is switched on under a
    // hidden victoryUi does not let the key through.
    if (panel && panel->activeInHierarchy() && !_isClaimTaken && !isTurnOff) {
        NormalClaimDiamonds();
    }
}

void Ui::Retry() {
    buttonCue();
    // The half-second wait lets the button sound be heard before the scene is replaced. The
    // interstitial is requested at once, without waiting for the reload.
    Invoke("ReloadLevel", 0.5f);
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowInterstitialAds();
    }
}

void Ui::ReloadLevel() {
    // Loads the active scene by its own index, so the HUD is built anew and Start reads the saved
    // progress again.
    platform::SceneManager::LoadScene(platform::SceneManager::activeBuildIndex());
}

void Ui::MainMenu() {
    buttonCue();
}

void Ui::NextLevel() {
    if (LevelManager* levels = LevelManager::instance.get()) {
        levels->NextLevel();
    }
}

void Ui::Paused() {
    buttonCue();
    // isPaused decides the time scale and the label together, so the two stay in step. Code that
    // changes the time scale elsewhere does not update this flag.
    if (isPaused) {
        platform::Time::setTimeScale(1.f);
        isPaused = false;
    } else {
        platform::Time::setTimeScale(0.f);
        isPaused = true;
    }
    setShown(pausedText, isPaused);
}

void Ui::VibrationSwitch() {
    // The switch lives on the service hub; without one there is nothing to flip, and the icon
    // keeps its scene colour.
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->isVibrationOn = !hub->isVibrationOn;
        VibrationImageSetup();
    }
}

void Ui::VibrationImageSetup() {
    PluginEssentials* hub = PluginEssentials::instance.get();
    // Needs both the icon and the hub. It runs from OnEnable and after each switch, so the icon
    // follows the hub's setting, which this class does not copy.
    if (platform::Image* icon = vibrationImg.get(); icon && hub) {
        icon->color = vibrationColour(hub->isVibrationOn);
    }
}

void Ui::NormalClaimDiamonds() {
    // Set first, because Update reads it: another press of Space during the wait before the next
    // level must not claim again.
    _isClaimTaken = true;
    loadCount = SaveKeys::LoadCount.Sum(loadCount, 1);
    // Stores the marker and level number that SetUpProgressStrip prepared. Without this, the next
    // level would read the old values and show the same number again.
    SaveNumber();
    SaveKeys::LoadCount.Set(loadCount);
    setShown(nextBtn, false);
    claimRewardedClicked = true;
    buttonCue();
    // The next level waits 1.8 seconds, which gives the gem flight and its sound, started below,
    // time to be seen and heard before the scene changes.
    Invoke("ShowingAds", 1.8f);
    StartGemParticle(ScreenCentre());
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->DiamondCatch();
    }
    // Both claim buttons go, so the other offer cannot be taken while the wait runs.
    setShown(normalClaimBtn, false);
    setShown(claim3xBtn, false);
    PluginEssentials::ShowRatings();
}

void Ui::ShowingAds() {
    // Moves on to the next level; no ad is requested here. NormalClaimDiamonds reaches it by name
    // through Invoke.
    if (LevelManager* levels = LevelManager::instance.get()) {
        levels->NextLevel();
    }
}

void Ui::LoadClaimButton() {
    Invoke("InvokingNormalClaimButton", 3.f);
}

void Ui::InvokingNormalClaimButton() {
    // Reached both from the 3-second wait of LoadClaimButton and from the level's normalClaimDue
    // event. isTurnOff is read when the call arrives, so raising it during the wait still keeps
    // the button hidden.
    if (!isTurnOff) {
        setShown(normalClaimBtn, true);
    }
}

void Ui::EnableNextButton() {
    // Returns at once; the button appears when the coroutine resumes 2 seconds later.
    StartCoroutine(EnableBtn(2.f));
}

platform::Routine Ui::EnableBtn(float seconds) {
    co_await platform::wait_seconds(seconds);
    setShown(nextBtn, true);
}

void Ui::Revive() {
    // Offered once per level, and paid by a rewarded ad of the service hub (nothing without
    // one). The flag is raised only for an ad that will show: one raised for nothing would wait
    // for a later ad, asked for by another offer, to pay it.
    PluginEssentials* hub = PluginEssentials::instance.get();
    // Checked before the ad is, so a second try does nothing at all, without even the notice that
    // no ad is available.
    if (_isRevived) {
        return;
    }
    if (!hub || !hub->rewardedLoaded()) {
        PluginEssentials::NoRewardedAd();
        return;
    }
    // Raised before the ad is shown, so ReviveRewardEarned finds it up however soon the reward
    // arrives. The closed and show-failed listeners set up in ListenToServices lower it when the
    // ad does not pay.
    reviveRwardedClicked = true;
    hub->ShowRewardedAds();
}

void Ui::NewItemUnlockButton() {
    // In the editor the popup unlocks the item directly, and the return keeps the ad from being
    // requested as well.
    if (platform::Application::isEditor()) {
        if (SnakePropsPopup* popup = SnakePropsPopup::instance.get()) {
            popup->Unlock();
        }
        return;
    }
    // Outside the editor the item is paid by a rewarded ad of the service hub; the popup's own
    // button raises its flag.
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowRewardedAds();
    }
}

void Ui::AudioShopButton() {
    buttonCue();
}

void Ui::Tutorial() {
    setShown(tutorialText, true);
    // The text takes itself down after 3 seconds. The timer does not look at what is shown, so a
    // prompt that ShowPrompt puts into the same object within that time is hidden too.
    Invoke("TutDisable", 3.f);
}

void Ui::TutDisable() {
    setShown(tutorialText, false);
}

void Ui::SaveNumber() {
    platform::Log::write("Number Saving");
    // Stores the fields as they stand, so SetUpProgressStrip must have run first. It leaves
    // LevelShowNo between 0 and 4, the range it accepts when it reads the marker back.
    SaveKeys::levelshow.Set(LevelShowNo);
    SaveKeys::leveldisplay.Set(LevelDisplayNo);
}

void Ui::OpenSliderChest() {
    platform::Log::write("openChest");
    if (platform::Animator* chest = chestParent.get()) {
        chest->SetTrigger("repeat");
    }
}

void Ui::Big() {
    setShown(BigChest, true);
}

// The one way into a CoinFlight for all the flights below. A missing flight is skipped, and
// hasIcon tells it whether the image it belongs to is set in the scene.
void Ui::PlayFlight(platform::CoinFlight* flight, const glm::vec3& from, bool hasIcon) {
    if (flight) {
        flight->Play(from, hasIcon, false, false);
    }
}

void Ui::StartCoinParticle(const glm::vec3& pos) {
    PlayFlight(coinParticle.get(), pos, coinTotalImage.get() != nullptr);
}

void Ui::StartGemParticle(const glm::vec3& pos) {
    PlayFlight(gemParticle.get(), pos, gemTotalImage.get() != nullptr);
}

void Ui::StartGemParticleTransform() {
    GameObject* from = shopGemPos.get();
    if (!from) {
        return; // the flight starts at that element; without it there is nowhere to start
    }
    // Takes the centre of the element's screen rectangle, since the flights start from screen
    // positions, as ScreenCentre also gives. z is 0.
    const glm::vec2 centre = platform::UiRect::screenRectOf(*from).center();
    PlayFlight(shopGemParticle.get(), {centre.x, centre.y, 0.f}, true);
}

void Ui::StartParticleInGameUi(const glm::vec3& startPos, GameObject* endPos) {
    // endPos is used only to tell whether there is a target; its position is not read here.
    PlayFlight(shopGemParticle.get(), startPos, endPos != nullptr);
}

void Ui::SpawnBoth() {
    // Coins and gems start together from the same point, aimed at the totals. SpawnGameBoth does
    // the same with the in-game pair of flights and images.
    PlayFlight(coinParticle.get(), ScreenCentre(), coinTotalImage.get() != nullptr);
    PlayFlight(gemParticle.get(), ScreenCentre(), gemTotalImage.get() != nullptr);
}

void Ui::SpawnGameBoth() {
    PlayFlight(coinGameParticle.get(), ScreenCentre(), coinGameImage.get() != nullptr);
    PlayFlight(gemGameParticle.get(), ScreenCentre(), gemGameImage.get() != nullptr);
}

glm::vec3 Ui::ScreenCentre() {
    // The halving is done on whole pixels before the cast, so a width of 1081 gives 540, not
    // 540.5.
    return {static_cast<float>(platform::Screen::width() / 2),
            static_cast<float>(platform::Screen::height() / 2), 0.f};
}
