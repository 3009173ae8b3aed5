#pragma once

#include "level/LevelEvents.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <functional>
#include <vector>

namespace platform {
class Material;
class MultiTargetCamera;
class ParticleSystem;
class Renderer;
class Sprite;
} // namespace platform

// The level's blackboard and clock: the flags that say what kind of level this is, the
// references to the snake and the target groups, the snake's tuning, the level's counters, and
// the level's lifecycle (start of steering, power-up, sad faces, victory and defeat). Also the
// growth, score and combo rules that every kill, meal and hit goes through.
//
// It sits below everything it drives: the screen, the sound cues, the level order, the popup,
// the snake and the crowd learn what it decides through its `events` (and the snake hands it
// its body through SetSnakeBody), so the level includes none of them.
class GameManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<GameManager>& t);
    static inline platform::Ref<GameManager> Instance;
    // Raised at the end of every GameManager's creation, once it is the Instance; LevelLink
    // connects through it the components that woke before the level's GameManager.
    static inline platform::Event<GameManager&> Awakened;

    LevelEvents events;

    // Level variant flags (scene).
    bool isBonusTypeEnabled = false;
    bool isVaccumTypeEnabled = false;
    bool isDiammondCollect = false;
    bool isLadderAvailable = false;
    bool isTargetinPole = false;
    bool isFinishLineEnabled = false;
    bool isGiantCrush = false;
    bool isBossLevel = false;
    bool isSizeDecreaseByHit = false;

    // Scene references.
    platform::Ref<platform::GameObject> targetHolder;
    platform::Ref<platform::GameObject> _firstSessionHolder;
    platform::Ref<platform::GameObject> _secondSessionHolder;
    platform::Ref<platform::GameObject> _thirdSessionHolder;
    platform::Ref<platform::GameObject> snakeHead;
    platform::Ref<platform::GameObject> snake;
    platform::Ref<platform::MultiTargetCamera> _mainCam;
    platform::Ref<platform::GameObject> _diamond;
    platform::ObjectTemplate levelEndExplosion;
    platform::ObjectTemplate levelEndExplosion1;
    std::vector<platform::Ref<platform::GameObject>> gateList;
    // The objects carrying each gate's `bridge`.
    std::vector<platform::Ref<platform::GameObject>> bridgesList;
    platform::Ref<platform::GameObject> ladderObject;
    platform::ObjectTemplate foodPrefab;
    platform::ObjectTemplate foodEatPrefab;
    platform::Ref<platform::GameObject> foodSpawnVaccum;
    platform::Ref<platform::GameObject> foodSpawnVaccum2;
    platform::Ref<platform::GameObject> vaccumObject;
    std::vector<platform::Ref<platform::GameObject>> enemies;
    std::vector<platform::Sprite*> SadFaces;
    platform::ObjectTemplate keyPrefab;
    std::vector<platform::Material*> snakeBodyMaterial;
    std::vector<platform::Material*> snakeHeadMaterial;
    std::vector<platform::Material*> snakeBodyRewardMaterial;
    std::vector<platform::Material*> snakeHeadRewardMaterial;
    platform::Material* damageMat = nullptr;
    platform::Material* healMat = nullptr;
    platform::Material* RainbowMat = nullptr;
    std::vector<platform::Ref<platform::ParticleSystem>> splashParticles;
    platform::Ref<platform::ParticleSystem> hitEffect;
    platform::Ref<platform::Renderer> _snakeBodyRenderer;
    platform::Ref<platform::Renderer> _snakeHeadRenderer;

    // Tuning values (scene unless stated).
    float snakeHeadFollowSpeed = 6.f;
    float _snakeHeadFollowSpeedRef = 0.f;
    float snakeBodyFollowSpeed = 6.f;
    float _snakeBodyFollowSpeedRef = 0.f;
    float minDistBtwSnakeBodyJoints = 0.35f;
    float snakeSavedLength = 0.f;
    float loaderLoadTime = 1.f;
    int scoreIncrementByPeople = 10;
    int scoreIncrementByGiants = 30;
    int scoreIncrementByEatingPeople = 10;
    int scoreIncrementByEatingGiants = 30;
    int scoreIncrementByFood = 5;
    int countIncrementFactor = 3;
    float spawnCountVaccumArea = 0.f;
    float speedBoosterTimer = 5.f;
    float speedBoosterTimerRef = 0.f;

    // Counters and state.
    int _targetCount = 0;
    int _currentLevelGold = 0;
    int _currentLevelDiamond = 0;
    int totalGold = 0;
    int totalDiamond = 0;
    int totalKey = 0;
    float eatCount = 0.f;
    int comboCalculator = 0;
    int count = 0;
    int refCount = 0;
    int count2 = 0;
    bool isSizeLess = false;
    int claimX3Diamonds = 0;
    int index = 0;
    int rewardIndex = 0;
    int totalSessionChildCount = 0;
    int enemyIndex = 0;
    float _emojiTimer = 2.f;
    bool isVictory = false;
    bool isLevelFailed = false;
    bool _isCheckStatus = false;
    bool isLevelEnd = false;
    bool isBossEnabled = false;
    bool isClimbText = false;
    bool isShake = false;
    bool stopSnake = false;
    bool iscontrollsDisabled = false;
    bool isLadderRotation = false;
    bool isSpeedBoostEnabled = false;
    bool isBoosterButtonClicked = false;

    // Held for other components.
    bool canAddPower = true;
    float sliderPower = 0.f;
    bool isRewardIngameDiamond = false;
    bool isSnakeSkinItemDisplayed = false;

    // How often the level-end operations have run (read by the headless runner's summary).
    int _victoryRuns = 0;
    int _defeatRuns = 0;
    // The part of this level's gold and diamonds already added to the totals: a victory that
    // runs several times (popup, then claim; multiplier or ad top-ups) credits only the rest.
    int _creditedGold = 0;
    int _creditedDiamond = 0;
    // A defeat has been scheduled (failure flag seen, or the snake became too small); from
    // then on this level cannot be won, unless a revive undoes it.
    bool _isDefeatScheduled = false;
    // The level's completion has gone to the analytics services: a victory that runs the claim
    // panel again (after a rewarded ad closed unpaid) reports it once.
    bool _isCompletionReported = false;

    // Properties whose setters also announce the new value (which the HUD shows).
    int TargetCount() const { return _targetCount; }
    void TargetCount(int value);
    int CurrentLevelGold() const { return _currentLevelGold; }
    void CurrentLevelGold(int value);
    int CurrentLevelDiamond() const { return _currentLevelDiamond; }
    void CurrentLevelDiamond(int value);

    // The snake's body segments from the head back: the list of the snake head's SnakeMovement,
    // which registers it while it lives. Null until then, and once its owner is gone.
    void SetSnakeBody(platform::Component& owner,
                      std::vector<platform::Ref<platform::GameObject>>& segments);
    std::vector<platform::Ref<platform::GameObject>>* SnakeBody() const;

    // The level's end object (the pole or the giant figure) registers itself while it lives:
    // `dress` puts a skin's body and head materials on its coiled snake model.
    using EndObjectDresser =
        std::function<void(platform::Material* body, platform::Material* head)>;
    void SetEndObject(platform::Component& owner, EndObjectDresser dress);
    bool HasEndObject() const;

    // The snake takes hold of a climbing pole or the end object (its segments follow tightly).
    void BeginClimb();

    // Level state and lifecycle.
    void SnakeSkin(platform::Renderer* headMesh, platform::Renderer* bodyMesh);
    void DamageMatChange();
    void HealMatChange();
    void SnakeMovementEnabler();
    void SpeedBooster();
    void TurnOffPowerUp();
    void ShakeOff();
    void SnakePhysicsOff();
    void SnakePhysicsOn();
    void Emoji();
    void GateMethod();

    // Growth, score and combo.
    void SizeIncrease();
    void SnakeSizeIncreaseByPeople();
    void SnakeSizeIncreaseByGiants();
    void ScoreIncrementByEating();
    void ScoreIncrementedByEatingGiants();
    void SnakeSizeIncreaseByFood();
    void SizeDecreaseByTargets();
    void SizeIncreaseByTargets();
    void ResetCombo();
    void ResetComboDisplay();
    void FoodPrefabSpawn();
    void FoodPrefabSpawnVaccum();

    // Level end.
    void Victory();
    void Defeat();
    void INVOKE();
    // A revive that paid: the failure and the scheduled defeat are undone and the level goes on
    // (the screen, the snake and the sound cues follow `events.revived`); a second failure ends
    // it again. Does nothing unless the level has failed.
    void Revive();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine RestoreSkinAfterFlash(platform::Ref<platform::Renderer> head,
                                            platform::Ref<platform::Renderer> body);
    void PutOnSnake(platform::Material* material);
    void DressBoughtSkin(int skin, platform::Renderer* headMesh, platform::Renderer* bodyMesh);
    void SpawnFoodPasses(float margin, bool logEachItem);
    void SetSegmentCollapsed(platform::GameObject& segment, bool collapsed);
    bool TargetsGone() const;
    void CreditLevelEarnings();
    void ScheduleDefeat();
    VictoryScore Score() const;

    // What the outside services do to the level: the interstitial's diamonds, controls given
    // back after an ad, a gift cage's bonus dropped.
    void ListenToServices();
    // The services' handlers; they end with this component.
    std::vector<platform::Subscription> _services;

    platform::Ref<platform::Component> _snakeBodyOwner;
    std::vector<platform::Ref<platform::GameObject>>* _snakeBodySegments = nullptr;
    platform::Ref<platform::Component> _endObjectOwner;
    EndObjectDresser _dressEndObject;
};
