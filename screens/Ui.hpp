#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace platform {
class Animator;
class Button;
class CoinFlight;
class Image;
class Sprite;
class Text;
} // namespace platform

class GameManager;
struct VictoryScore;

// The level's screen: every label, button, panel and effect of the head-up display and of the
// result panels, their starting state, the fixed buttons, the level progress strip, and the
// handlers and effects the panels and other components call. The level's numbers, its kill
// display and its end reach the screen through the GameManager's events, which the screen
// follows from its creation to its end.
class Ui : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Ui>& t);
    static inline platform::Ref<Ui> instance;

    platform::Ref<platform::Text> targetCountText;
    platform::Ref<platform::Text> claimX3txt;
    platform::Ref<platform::Text> claimNormaltxt;
    platform::Ref<platform::Button> pause;
    platform::Ref<platform::Text> pausedText;
    platform::Ref<platform::Button> home;
    bool isPaused = false;
    platform::Ref<platform::Button> retryBtn;
    platform::Ref<platform::Button> nextBtn;
    platform::Ref<platform::GameObject> inGameUi;
    platform::Ref<platform::GameObject> victoryUi;
    platform::Ref<platform::GameObject> defeatUi;
    platform::Ref<platform::GameObject> confettiEffect;
    platform::Ref<platform::Text> foodText;
    platform::Ref<platform::GameObject> joystickCanvas;
    platform::Ref<platform::Text> goldText;
    platform::Ref<platform::Text> diamondText;
    std::vector<platform::Ref<platform::GameObject>> comboTextWords;
    platform::Ref<platform::Text> comboValueText;
    platform::Ref<platform::Text> victoryPanelLevelScore;
    platform::Ref<platform::Text> victoryPanelTotalScore;
    platform::Ref<platform::Text> victoryPanelLevelDiamond;
    platform::Ref<platform::Text> victoryPanelTotalDiamond;
    platform::Ref<platform::GameObject> timeLimitForEat;
    platform::Ref<platform::GameObject> inGameCoin;
    platform::Ref<platform::GameObject> loadingBarToEatTarget;
    platform::Ref<platform::Text> fellDownText;
    platform::Ref<platform::GameObject> tutorialText;
    platform::Ref<platform::Text> totalGold;
    platform::Ref<platform::Text> totalDiamond;
    platform::Ref<platform::GameObject> upgradePanel;
    platform::Ref<platform::Animator> upgradePanelAnimator;
    platform::Ref<platform::Text> killIndicator;
    bool isTutorialEnabled = false;
    bool claimRewardedClicked = false;
    bool reviveRwardedClicked = false;
    bool inVictoryPanle = false;
    platform::Ref<platform::Text> notEnoughGemsText;
    platform::Ref<platform::GameObject> keyOpenPanel;
    platform::Ref<platform::Text> keyText;
    platform::Ref<platform::GameObject> victorySubPanel;
    platform::Ref<platform::GameObject> normalClaimBtn;
    platform::Ref<platform::Text> diamondTextNormal;
    platform::Ref<platform::Text> shopGemText;
    platform::Ref<platform::GameObject> claim3xBtn;
    platform::Ref<platform::GameObject> barmeter;
    platform::Ref<platform::GameObject> BigChest;
    platform::Ref<platform::GameObject> UnlockedItem;
    platform::Ref<platform::Animator> chestParent;
    int loadCount = 0;
    platform::Ref<platform::CoinFlight> coinParticle;
    platform::Ref<platform::CoinFlight> gemParticle;
    platform::Ref<platform::CoinFlight> coinGameParticle;
    platform::Ref<platform::CoinFlight> gemGameParticle;
    platform::Ref<platform::CoinFlight> shopGemParticle;
    platform::Ref<platform::GameObject> gemTotalImage;
    platform::Ref<platform::GameObject> coinTotalImage;
    platform::Ref<platform::GameObject> coinGameImage;
    platform::Ref<platform::GameObject> gemGameImage;
    bool isTurnOff = false;
    platform::Ref<platform::GameObject> snakeSkinPanel;
    platform::Ref<platform::GameObject> shopGemPos;
    platform::Ref<platform::Image> filler;
    float fillAmount = 0.f;
    int LevelShowNo = 0;
    int LevelDisplayNo = 0;
    platform::Ref<platform::GameObject> LevelShowParent;
    platform::Color completedLevel{0.3f, 0.8f, 0.3f, 1.f};
    platform::Color currentLevel{1.f, 0.8f, 0.2f, 1.f};
    platform::Ref<platform::Text> levelShowNext;
    platform::Ref<platform::Image> vibrationImg;
    std::vector<platform::Sprite*> levelImage;
    platform::Ref<platform::Image> currentLevelImage;
    platform::Ref<platform::Image> nextLevelImage;
    int imageno = 0;

    // Button handlers and operations.
    void Retry();
    void ReloadLevel();
    void MainMenu();
    void NextLevel();
    void Paused();
    // The vibration switch of the HUD.
    void VibrationSwitch();
    void VibrationImageSetup();
    void NormalClaimDiamonds();
    void ShowingAds();
    void LoadClaimButton();
    void InvokingNormalClaimButton();
    void EnableNextButton();
    platform::Routine EnableBtn(float seconds);
    void Revive();
    void NewItemUnlockButton();
    void AudioShopButton();
    void Tutorial();
    void TutDisable();
    void SaveNumber();
    void OpenSliderChest();
    void Big();
    void StartCoinParticle(const glm::vec3& pos);
    void StartGemParticle(const glm::vec3& pos);
    void StartGemParticleTransform();
    void StartParticleInGameUi(const glm::vec3& startPos, platform::GameObject* endPos);
    void SpawnBoth();
    void SpawnGameBoth();
    // The screen centre in pixels: each half of the screen size rounded down.
    static glm::vec3 ScreenCentre();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // The plain claim has been taken on this level's claim panel.
    bool _isClaimTaken = false;

    // Subscribes the screen to what the level announces.
    void Listen(GameManager& gm);
    void ListenForMultiplierReward();
    void ShowKill(GameManager& gm, int kills);
    void ShowComboBonus(int kills);
    void DrainPowerUpMeter(GameManager& gm);
    void ShowPrompt(std::string_view text);
    void OpenKeyChest();
    void OfferNewItem(const VictoryScore& score);
    void OpenClaimPanel(const VictoryScore& score);
    void ShowDefeat();
    void SetUpProgressStrip();
    // Every flight of the HUD plays the same way: from `from`, flying only when its icon is set.
    static void PlayFlight(platform::CoinFlight* flight, const glm::vec3& from, bool hasIcon);

    LevelLink _level;
};
