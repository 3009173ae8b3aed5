// The level's phases, and the order of what GameManager does in each.
//
//   Set-up           creation (Awake): the instance accessor, the saved totals, the head; then
//                    Awakened, which connects the pieces above that woke earlier. Activation
//                    (OnEnable): the target groups, the camera rig, the saved length, loader
//                    rate, skin and keys.
//   Waiting          first frame (Start): steering off, the skin on, the screen filled in,
//                    food placed; SnakeMovementEnabler 1 s later switches steering on.
//   Ready            steering on, until the player's first touch (which the snake notices).
//   Playing          from the first touch until the level ends.
//   Victory pending  the last target gone (the per-frame step sets isVictory) or a finish
//                    reached: Victory runs 2 s later, and again after each detour it opens (the
//                    key chest, the new-item popup, an ad); each run takes the branch that the
//                    state of that moment gives.
//   Defeat pending   isLevelFailed seen by the per-frame step, or the snake too small: Defeat
//                    runs 1 s later (each of the two schedules it at most once, until a revive
//                    that paid undoes the defeat and the level is played on).
//
// The per-frame step runs, in this order: the power-up, the sad faces, the pole prompt, the
// defeat check (which ends the step in the frame it schedules the defeat), the victory checks,
// the boss flag, the gates. A level whose defeat is scheduled can no longer be won, and each
// run of Victory credits only what the runs before it did not, so a victory that passes through
// the popup and then the claim panel pays the level once.
//
// The level reports its start, completion and failure to the service hub, and asks it for the
// interstitial of the victory and of the defeat; what the services do back (diamonds, controls)
// comes through handlers subscribed to the hub's hooks, only while this level lives.
//
// Everything GameManager does to the pieces above the level (the screen, the sound cues, the
// level order, the popup, the snake, the crowd) it announces through `events`, synchronously
// and at the point where the rules put the effect, so the effects of one frame come in the
// rules' order although the level includes none of those pieces. The bridges hear their gate
// open the same way, and the end object (pole or giant figure) registers itself with the level.

#include "level/GameManager.hpp"

#include "level/GameTags.hpp"
#include "level/SaveKeys.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Sprite.hpp"
#include "services/PluginEssentials.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

COIL_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(platform::TypeBuilder<GameManager>& t) {
    // Counts, amounts, speeds, rates, distances and times: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    t.field("isBonusTypeEnabled", &GameManager::isBonusTypeEnabled)
        .field("isVaccumTypeEnabled", &GameManager::isVaccumTypeEnabled)
        .field("isDiammondCollect", &GameManager::isDiammondCollect)
        .field("isLadderAvailable", &GameManager::isLadderAvailable)
        .field("isTargetinPole", &GameManager::isTargetinPole)
        .field("isFinishLineEnabled", &GameManager::isFinishLineEnabled)
        .field("isGiantCrush", &GameManager::isGiantCrush)
        .field("isBossLevel", &GameManager::isBossLevel)
        .field("isSizeDecreaseByHit", &GameManager::isSizeDecreaseByHit)
        .field("targetHolder", &GameManager::targetHolder)
        .field("_firstSessionHolder", &GameManager::_firstSessionHolder)
        .field("_secondSessionHolder", &GameManager::_secondSessionHolder)
        .field("_thirdSessionHolder", &GameManager::_thirdSessionHolder)
        .field("snakeHead", &GameManager::snakeHead)
        .field("snake", &GameManager::snake)
        .field("_mainCam", &GameManager::_mainCam)
        .field("_diamond", &GameManager::_diamond)
        .field("levelEndExplosion", &GameManager::levelEndExplosion)
        .field("levelEndExplosion1", &GameManager::levelEndExplosion1)
        .field("gateList", &GameManager::gateList)
        .field("bridgesList", &GameManager::bridgesList)
        .field("ladderObject", &GameManager::ladderObject)
        .field("foodPrefab", &GameManager::foodPrefab)
        .field("foodEatPrefab", &GameManager::foodEatPrefab)
        .field("foodSpawnVaccum", &GameManager::foodSpawnVaccum)
        .field("foodSpawnVaccum2", &GameManager::foodSpawnVaccum2)
        .field("vaccumObject", &GameManager::vaccumObject)
        .field("enemies", &GameManager::enemies)
        .field("SadFaces", &GameManager::SadFaces)
        .field("keyPrefab", &GameManager::keyPrefab)
        .field("snakeBodyMaterial", &GameManager::snakeBodyMaterial)
        .field("snakeHeadMaterial", &GameManager::snakeHeadMaterial)
        .field("snakeBodyRewardMaterial", &GameManager::snakeBodyRewardMaterial)
        .field("snakeHeadRewardMaterial", &GameManager::snakeHeadRewardMaterial)
        .field("damageMat", &GameManager::damageMat)
        .field("healMat", &GameManager::healMat)
        .field("RainbowMat", &GameManager::RainbowMat)
        .field("splashParticles", &GameManager::splashParticles)
        .field("hitEffect", &GameManager::hitEffect)
        .field("_snakeBodyRenderer", &GameManager::_snakeBodyRenderer)
        .field("_snakeHeadRenderer", &GameManager::_snakeHeadRenderer)
        .field("snakeHeadFollowSpeed", &GameManager::snakeHeadFollowSpeed, kNotNegative)
        .field("_snakeHeadFollowSpeedRef", &GameManager::_snakeHeadFollowSpeedRef, kNotNegative)
        .field("snakeBodyFollowSpeed", &GameManager::snakeBodyFollowSpeed, kNotNegative)
        .field("_snakeBodyFollowSpeedRef", &GameManager::_snakeBodyFollowSpeedRef, kNotNegative)
        .field("minDistBtwSnakeBodyJoints", &GameManager::minDistBtwSnakeBodyJoints, kNotNegative)
        .field("snakeSavedLength", &GameManager::snakeSavedLength)
        .field("loaderLoadTime", &GameManager::loaderLoadTime, kNotNegative)
        .field("scoreIncrementByPeople", &GameManager::scoreIncrementByPeople, kNotNegative)
        .field("scoreIncrementByGiants", &GameManager::scoreIncrementByGiants, kNotNegative)
        .field("scoreIncrementByEatingPeople", &GameManager::scoreIncrementByEatingPeople,
               kNotNegative)
        .field("scoreIncrementByEatingGiants", &GameManager::scoreIncrementByEatingGiants,
               kNotNegative)
        .field("scoreIncrementByFood", &GameManager::scoreIncrementByFood, kNotNegative)
        .field("countIncrementFactor", &GameManager::countIncrementFactor, kNotNegative)
        .field("spawnCountVaccumArea", &GameManager::spawnCountVaccumArea, kNotNegative)
        .field("speedBoosterTimer", &GameManager::speedBoosterTimer, kNotNegative)
        .field("speedBoosterTimerRef", &GameManager::speedBoosterTimerRef, kNotNegative)
        .field("_targetCount", &GameManager::_targetCount, kNotNegative)
        .field("_currentLevelGold", &GameManager::_currentLevelGold, kNotNegative)
        .field("_currentLevelDiamond", &GameManager::_currentLevelDiamond, kNotNegative)
        .field("totalGold", &GameManager::totalGold, kNotNegative)
        .field("totalDiamond", &GameManager::totalDiamond, kNotNegative)
        .field("totalKey", &GameManager::totalKey, kNotNegative)
        .field("eatCount", &GameManager::eatCount, kNotNegative)
        .field("comboCalculator", &GameManager::comboCalculator, kNotNegative)
        .field("count", &GameManager::count, kNotNegative)
        .field("refCount", &GameManager::refCount, kNotNegative)
        .field("count2", &GameManager::count2, kNotNegative)
        .field("isSizeLess", &GameManager::isSizeLess)
        .field("claimX3Diamonds", &GameManager::claimX3Diamonds, kNotNegative)
        .field("index", &GameManager::index)
        .field("rewardIndex", &GameManager::rewardIndex)
        .field("totalSessionChildCount", &GameManager::totalSessionChildCount, kNotNegative)
        .field("enemyIndex", &GameManager::enemyIndex, kNotNegative)
        .field("_emojiTimer", &GameManager::_emojiTimer)
        .field("isVictory", &GameManager::isVictory)
        .field("isLevelFailed", &GameManager::isLevelFailed)
        .field("_isCheckStatus", &GameManager::_isCheckStatus)
        .field("isLevelEnd", &GameManager::isLevelEnd)
        .field("isBossEnabled", &GameManager::isBossEnabled)
        .field("isClimbText", &GameManager::isClimbText)
        .field("isShake", &GameManager::isShake)
        .field("stopSnake", &GameManager::stopSnake)
        .field("iscontrollsDisabled", &GameManager::iscontrollsDisabled)
        .field("isLadderRotation", &GameManager::isLadderRotation)
        .field("isSpeedBoostEnabled", &GameManager::isSpeedBoostEnabled)
        .field("isBoosterButtonClicked", &GameManager::isBoosterButtonClicked)
        .field("canAddPower", &GameManager::canAddPower)
        .field("sliderPower", &GameManager::sliderPower, platform::FieldRange::between(0, 1))
        .field("isRewardIngameDiamond", &GameManager::isRewardIngameDiamond)
        .field("isSnakeSkinItemDisplayed", &GameManager::isSnakeSkinItemDisplayed)
        .method("DamageMatChange", &GameManager::DamageMatChange)
        .method("HealMatChange", &GameManager::HealMatChange)
        .method("SnakeMovementEnabler", &GameManager::SnakeMovementEnabler)
        .method("SpeedBooster", &GameManager::SpeedBooster)
        .method("TurnOffPowerUp", &GameManager::TurnOffPowerUp)
        .method("ShakeOff", &GameManager::ShakeOff)
        .method("SnakePhysicsOff", &GameManager::SnakePhysicsOff)
        .method("SnakePhysicsOn", &GameManager::SnakePhysicsOn)
        .method("Emoji", &GameManager::Emoji)
        .method("GateMethod", &GameManager::GateMethod)
        .method("SizeIncrease", &GameManager::SizeIncrease)
        .method("SnakeSizeIncreaseByPeople", &GameManager::SnakeSizeIncreaseByPeople)
        .method("SnakeSizeIncreaseByGiants", &GameManager::SnakeSizeIncreaseByGiants)
        .method("ScoreIncrementByEating", &GameManager::ScoreIncrementByEating)
        .method("ScoreIncrementedByEatingGiants", &GameManager::ScoreIncrementedByEatingGiants)
        .method("SnakeSizeIncreaseByFood", &GameManager::SnakeSizeIncreaseByFood)
        .method("SizeDecreaseByTargets", &GameManager::SizeDecreaseByTargets)
        .method("SizeIncreaseByTargets", &GameManager::SizeIncreaseByTargets)
        .method("ResetCombo", &GameManager::ResetCombo)
        .method("ResetComboDisplay", &GameManager::ResetComboDisplay)
        .method("FoodPrefabSpawn", &GameManager::FoodPrefabSpawn)
        .method("FoodPrefabSpawnVaccum", &GameManager::FoodPrefabSpawnVaccum)
        .method("Victory", &GameManager::Victory)
        .method("Defeat", &GameManager::Defeat)
        .method("INVOKE", &GameManager::INVOKE);
}

using platform::GameObject;
using platform::Material;
using platform::Renderer;

namespace {

GameObject* findWithTag(std::string_view tag) {
    return platform::FindWithTag(tag);
}

int childCountOf(const platform::Ref<GameObject>& holder) {
    GameObject* h = holder.get();
    return h ? static_cast<int>(h->childCount()) : 0;
}

void putMaterial(Renderer* mesh, Material* material) {
    if (mesh && material) {
        mesh->setSharedMaterial(material);
    }
}

template <class T> T* entryOf(const std::vector<T*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}

} // namespace

// --- Properties -----------------------------------------------------------------------------

void GameManager::TargetCount(int value) {
    // A boss level counts its swallows here but not its kills, and its minions were never among
    // the targets counted at the start: a swallowed minion would take the count below zero. What
    // wins a boss level is its empty minion holder, so the count stops at nothing left.
    if (isBossLevel && value < 0) {
        value = 0;
    }
    _targetCount = value;
    events.targetCountChanged.emit(value);
}

void GameManager::CurrentLevelGold(int value) {
    _currentLevelGold = value;
    events.levelGoldChanged.emit(value);
}

void GameManager::CurrentLevelDiamond(int value) {
    _currentLevelDiamond = value;
    events.levelDiamondChanged.emit(value);
}

void GameManager::SetSnakeBody(platform::Component& owner,
                               std::vector<platform::Ref<GameObject>>& segments) {
    _snakeBodyOwner = &owner;
    _snakeBodySegments = &segments;
}

std::vector<platform::Ref<GameObject>>* GameManager::SnakeBody() const {
    return _snakeBodyOwner ? _snakeBodySegments : nullptr;
}

void GameManager::SetEndObject(platform::Component& owner, EndObjectDresser dress) {
    _endObjectOwner = &owner;
    _dressEndObject = std::move(dress);
}

bool GameManager::HasEndObject() const {
    return static_cast<bool>(_endObjectOwner);
}

void GameManager::BeginClimb() {
    events.climbBegun.emit();
}

// --- Lifecycle ------------------------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    totalGold = SaveKeys::totalScore.Get();
    totalDiamond = SaveKeys::totalDiamond.Get();
    snakeHead = findWithTag(GameTags::Head);
    ListenToServices();
    Awakened.emit(*this);
}

void GameManager::ListenToServices() {
    ServiceHooks& hooks = PluginEssentials::hooks();
    // Only the level's own GameManager (the Instance) takes them.
    _services.push_back(hooks.addLevelDiamonds.subscribe([this](int diamonds) {
        if (Instance.get() == this) {
            CurrentLevelDiamond(CurrentLevelDiamond() + diamonds);
        }
    }));
    _services.push_back(hooks.controlsRestored.subscribe([this] {
        if (Instance.get() == this) {
            iscontrollsDisabled = false;
        }
    }));
    _services.push_back(hooks.giftCageBonusDropped.subscribe([this] {
        if (Instance.get() == this) {
            isRewardIngameDiamond = false;
        }
    }));
}

namespace {

// The level as the analytics reports name it: the active scene's build index.
std::string levelName() {
    return std::to_string(platform::SceneManager::activeBuildIndex());
}

} // namespace

void GameManager::OnEnable() {
    targetHolder = findWithTag(GameTags::Target);
    GameObject* camera = findWithTag(GameTags::MainCamera);
    _mainCam = camera ? camera->GetComponent<platform::MultiTargetCamera>() : nullptr;
    _firstSessionHolder = findWithTag(GameTags::FirstSession);
    _secondSessionHolder = findWithTag(GameTags::SeccondSession);
    _thirdSessionHolder = findWithTag(GameTags::ThirdSession);

    totalSessionChildCount = childCountOf(targetHolder) + childCountOf(_firstSessionHolder) +
                             childCountOf(_secondSessionHolder) + childCountOf(_thirdSessionHolder);

    snakeSavedLength = SaveKeys::snakeLength.Get();
    if (const float saved = SaveKeys::loadTime.Get(); saved != 0.f) {
        loaderLoadTime = saved;
    } else {
        SaveKeys::loadTime.Set(loaderLoadTime);
    }
    // A length of 0 or less means the player has not bought one yet: the scene's stands.
    if (snakeSavedLength <= 0.f) {
        snakeSavedLength = minDistBtwSnakeBodyJoints;
    } else {
        minDistBtwSnakeBodyJoints = snakeSavedLength;
    }

    index = SaveKeys::SelectedSnakeIndex.Get();
    rewardIndex = SaveKeys::LastSelectedMaterial.Get();
    totalKey = SaveKeys::totalKey.Get();
}

void GameManager::Start() {
    speedBoosterTimerRef = speedBoosterTimer;
    _snakeBodyFollowSpeedRef = snakeBodyFollowSpeed;
    _snakeHeadFollowSpeedRef = snakeHeadFollowSpeed;

    vaccumObject = findWithTag(GameTags::SnakeMouth);
    isSnakeSkinItemDisplayed = false;
    GameObject* body = findWithTag(GameTags::Body);
    GameObject* head = findWithTag(GameTags::Shead);
    _snakeBodyRenderer = body ? body->GetComponent<Renderer>() : nullptr;
    _snakeHeadRenderer = head ? head->GetComponent<Renderer>() : nullptr;
    SnakeSkin(_snakeHeadRenderer.get(), _snakeBodyRenderer.get());

    // No touch, ground check or steering until the level has settled for a second.
    events.steeringSwitched.emit(false);

    if (HasEndObject()) {
        _diamond = findWithTag(GameTags::Diamond);
    }

    TargetCount(totalSessionChildCount);
    Invoke("FoodPrefabSpawn", 3.f);

    events.foodCountChanged.emit(static_cast<int>(eatCount));
    CurrentLevelGold(0);
    CurrentLevelDiamond(0);
    events.totalsShown.emit(totalGold, totalDiamond);

    Invoke("SnakeMovementEnabler", 1.f);

    events.keysShown.emit(totalKey);

    FoodPrefabSpawnVaccum();

    events.powerUpMeterShown.emit(!isBossLevel);

    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->LevelStarted(levelName());
    }
}

void GameManager::Update() {
    const float dt = platform::Time::deltaTime();

    // Power-up.
    if (isBoosterButtonClicked) {
        if (GameObject* mouth = vaccumObject.get()) {
            if (auto* suction = mouth->GetComponent<platform::Collider>()) {
                suction->setEnabled(true);
            }
        }
        events.cuePlayed.emit(LevelCue::ChestBox);
        PutOnSnake(RainbowMat);
        isSpeedBoostEnabled = true;
        isBoosterButtonClicked = false;
    }
    if (isSpeedBoostEnabled) {
        speedBoosterTimer -= dt;
        if (speedBoosterTimer <= 0.f) {
            if (GameObject* mouth = vaccumObject.get()) {
                if (auto* suction = mouth->GetComponent<platform::Collider>()) {
                    suction->setEnabled(false);
                }
            }
            SnakeSkin(_snakeHeadRenderer.get(), _snakeBodyRenderer.get());
            isSpeedBoostEnabled = false;
            snakeHeadFollowSpeed = _snakeHeadFollowSpeedRef;
            snakeBodyFollowSpeed = _snakeBodyFollowSpeedRef;
            speedBoosterTimer = speedBoosterTimerRef;
        }
    }

    // Sad faces over the fleeing crowd.
    events.sadFacesStep.emit();

    // Pole prompt.
    if (!isClimbText && isDiammondCollect && TargetsGone()) {
        events.promptShown.emit("Climb the Pole");
        if (GameObject* finish = findWithTag(GameTags::LevelFinish)) {
            if (auto* marker = finish->GetComponent<platform::OffScreenIndicator>()) {
                marker->setEnabled(true);
            }
        }
        isClimbText = true;
    }

    // Defeat, at most once per level.
    if (isLevelFailed && !_isCheckStatus) {
        ScheduleDefeat();
        _isCheckStatus = true;
        return;
    }

    // Victory.
    if (!isVictory && !isFinishLineEnabled && !isBossLevel && !_isDefeatScheduled &&
        TargetsGone()) {
        if (!isDiammondCollect) {
            events.confettiShown.emit();
            events.cuePlayed.emit(LevelCue::Blast);
            Invoke("Victory", 2.f);
            events.cuePlayed.emit(LevelCue::StopBg);
            isVictory = true;
        } else if (isLevelEnd) {
            events.confettiShown.emit();
            events.cuePlayed.emit(LevelCue::Blast);
            if (GameObject* diamond = _diamond.get()) {
                const platform::ObjectTemplate& blast =
                    isTargetinPole ? levelEndExplosion1 : levelEndExplosion;
                if (blast) {
                    platform::Instantiate(blast, diamond->position());
                }
                diamond->SetActive(false);
            }
            events.cuePlayed.emit(LevelCue::StopBg);
            Invoke("Victory", 2.f);
            isVictory = true;
        }
    }

    if (isBossLevel && TargetsGone()) {
        isBossEnabled = true;
    }

    if (isFinishLineEnabled) {
        GateMethod();
    }
}

void GameManager::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

// --- Skin, flashes and power-up -------------------------------------------------------------

void GameManager::SnakeSkin(Renderer* headMesh, Renderer* bodyMesh) {
    if (SaveKeys::LastSelectedMaterial.Has()) {
        if (rewardIndex == 0 || rewardIndex == 1) {
            putMaterial(bodyMesh, entryOf(snakeBodyRewardMaterial, rewardIndex));
            putMaterial(headMesh, entryOf(snakeHeadRewardMaterial, rewardIndex));
        }
        return;
    }
    DressBoughtSkin(SaveKeys::SelectedSnakeIndex.Has() ? index : 0, headMesh, bodyMesh);
}

void GameManager::DressBoughtSkin(int skin, Renderer* headMesh, Renderer* bodyMesh) {
    if (skin < 0 || skin > 9) {
        return;
    }
    Material* bodyMat = entryOf(snakeBodyMaterial, skin);
    Material* headMat = entryOf(snakeHeadMaterial, skin);
    putMaterial(bodyMesh, bodyMat);
    putMaterial(headMesh, headMat);
    if (isGiantCrush && _endObjectOwner && _dressEndObject) {
        _dressEndObject(bodyMat, headMat);
    }
    if (static_cast<std::size_t>(skin) < splashParticles.size()) {
        hitEffect = splashParticles[static_cast<std::size_t>(skin)];
    }
}

void GameManager::PutOnSnake(Material* material) {
    putMaterial(_snakeBodyRenderer.get(), material);
    putMaterial(_snakeHeadRenderer.get(), material);
}

void GameManager::DamageMatChange() {
    PutOnSnake(damageMat);
    StartCoroutine(RestoreSkinAfterFlash(_snakeHeadRenderer, _snakeBodyRenderer));
}

void GameManager::HealMatChange() {
    PutOnSnake(healMat);
    StartCoroutine(RestoreSkinAfterFlash(_snakeHeadRenderer, _snakeBodyRenderer));
}

// Each flash restores the skin when its own second is over, even when flashes overlap.
platform::Routine GameManager::RestoreSkinAfterFlash(platform::Ref<Renderer> head,
                                                     platform::Ref<Renderer> body) {
    co_await platform::wait_seconds(1.f);
    SnakeSkin(head.get(), body.get());
}

void GameManager::SnakeMovementEnabler() {
    events.steeringSwitched.emit(true);
}

// The meter's five-second drain, whose end runs TurnOffPowerUp, is the screen's.
void GameManager::SpeedBooster() {
    isBoosterButtonClicked = true;
    events.powerUpStarted.emit();
}

void GameManager::TurnOffPowerUp() {
    platform::Log::write("PowerUpOff");
}

void GameManager::ShakeOff() {
    isShake = false;
}

// --- Body physics ---------------------------------------------------------------------------

void GameManager::SnakePhysicsOff() {
    if (auto* parts = SnakeBody()) {
        for (const auto& part : *parts) {
            if (GameObject* p = part.get()) {
                if (auto* rb = p->GetComponent<platform::Rigidbody>()) {
                    rb->setConstraints(platform::RigidbodyConstraints::FreezeAll);
                }
            }
        }
    }
}

void GameManager::SnakePhysicsOn() {
    if (auto* parts = SnakeBody()) {
        for (const auto& part : *parts) {
            if (GameObject* p = part.get()) {
                if (auto* rb = p->GetComponent<platform::Rigidbody>()) {
                    rb->setConstraints(platform::RigidbodyConstraints::None);
                    rb->setConstraints(platform::RigidbodyConstraints::FreezeRotation);
                }
            }
        }
    }
}

// --- Sad faces and gates --------------------------------------------------------------------

// Picking the member and showing its face is the crowd's (FleeingCrowd).
void GameManager::Emoji() {
    events.emojiAsked.emit();
}

void GameManager::GateMethod() {
    if (gateList.empty()) {
        return;
    }
    // A gate object that is gone has no targets left to guard its bridge either.
    if (childCountOf(gateList.front()) != 0) {
        return;
    }
    if (!bridgesList.empty()) {
        if (GameObject* bridgeObject = bridgesList.front().get()) {
            events.gateOpenAsked.emit(*bridgeObject);
        }
        bridgesList.erase(bridgesList.begin());
    }
    gateList.erase(gateList.begin());
}

bool GameManager::TargetsGone() const {
    // Without its target holder the scene is malformed; it can then never be won.
    GameObject* holder = targetHolder.get();
    return holder && holder->childCount() == 0;
}

// --- Growth, score and combo ----------------------------------------------------------------

void GameManager::SizeIncrease() {
    const int n = comboCalculator;
    if (n >= 5) {
        if (!isBossLevel) {
            SpeedBooster();
            isSpeedBoostEnabled = true;
        }
        events.comboBonusShown.emit(n);
        CurrentLevelGold(CurrentLevelGold() + n * 30);
    }
    events.killShown.emit(n);

    Invoke("ResetCombo", 1.f);

    events.tailBlinked.emit();
    events.coinAdded.emit();
    Invoke("ResetComboDisplay", 3.f);
}

void GameManager::SnakeSizeIncreaseByPeople() {
    SizeIncrease();
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByPeople);
}

void GameManager::SnakeSizeIncreaseByGiants() {
    SizeIncrease();
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByGiants);
}

void GameManager::ScoreIncrementByEating() {
    events.tailBlinked.emit();
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByEatingPeople);
    events.coinAdded.emit();
}

void GameManager::ScoreIncrementedByEatingGiants() {
    events.tailBlinked.emit();
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByEatingGiants);
    events.coinAdded.emit();
}

void GameManager::SnakeSizeIncreaseByFood() {
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByFood);
    CurrentLevelDiamond(CurrentLevelDiamond() + 1);
    events.cuePlayed.emit(LevelCue::FruitEat);
    events.tailBlinked.emit();
    eatCount += 1.f;
    events.foodCountChanged.emit(static_cast<int>(eatCount));
}

// A collapsed segment slides into the one ahead of it (the snake's part: its follower), and
// neither collides nor falls.
void GameManager::SetSegmentCollapsed(GameObject& segment, bool collapsed) {
    events.segmentCollapsed.emit(segment, collapsed);
    if (auto* collider = segment.GetComponent<platform::Collider>()) {
        collider->setEnabled(!collapsed);
    }
    if (auto* rb = segment.GetComponent<platform::Rigidbody>()) {
        rb->setIsKinematic(collapsed);
    }
}

void GameManager::SizeDecreaseByTargets() {
    auto* parts = SnakeBody();
    const int length = parts ? static_cast<int>(parts->size()) : 0;

    refCount = count;
    count = count + countIncrementFactor;
    platform::Log::write(std::to_string(count));

    if (count < length - 4) {
        for (int i = std::max(refCount, 0); i < count && i < length; ++i) {
            if (GameObject* segment = (*parts)[static_cast<std::size_t>(i)].get()) {
                platform::Log::write(segment->name());
                SetSegmentCollapsed(*segment, true);
            }
        }
        DamageMatChange();
        return;
    }

    // Too small to go on: one defeat, however many hits follow.
    if (!isSizeLess) {
        DamageMatChange();
        ScheduleDefeat();
        events.defeatReasonWritten.emit("Snake size is too small");
        isSizeLess = true;
    }
}

void GameManager::SizeIncreaseByTargets() {
    auto* parts = SnakeBody();
    const int length = parts ? static_cast<int>(parts->size()) : 0;

    if (count > 0) {
        count2 = count;
        count = count - countIncrementFactor;
        for (int i = std::max(count, 0); i < count2 && i < length; ++i) {
            if (GameObject* segment = (*parts)[static_cast<std::size_t>(i)].get()) {
                SetSegmentCollapsed(*segment, false);
            }
        }
        HealMatChange();
        return;
    }

    for (int i = 0; i < length; ++i) {
        if (GameObject* segment = (*parts)[static_cast<std::size_t>(i)].get()) {
            SetSegmentCollapsed(*segment, false);
        }
    }
}

void GameManager::ResetCombo() {
    comboCalculator = 0;
    events.comboReset.emit();
}

void GameManager::ResetComboDisplay() {
    events.comboDisplayReset.emit();
}

// --- Food -----------------------------------------------------------------------------------

void GameManager::SpawnFoodPasses(float margin, bool logEachItem) {
    if (!foodPrefab) {
        return;
    }
    const int passes = static_cast<int>(std::ceil(spawnCountVaccumArea));
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto* area : {&foodSpawnVaccum, &foodSpawnVaccum2}) {
            GameObject* a = area->get();
            auto* collider = a ? a->GetComponent<platform::Collider>() : nullptr;
            if (!collider) {
                continue;
            }
            const platform::Bounds b = collider->bounds();
            const float x = platform::Random::Range(margin - b.extents.x, b.extents.x - margin);
            const float y = b.extents.y + 0.075f;
            const float z = platform::Random::Range(margin - b.extents.z, b.extents.z - margin);
            platform::Instantiate(foodPrefab, b.center + glm::vec3(x, y, z));
            if (logEachItem) {
                platform::Log::write("reached");
            }
        }
    }
}

void GameManager::FoodPrefabSpawnVaccum() {
    if (isVaccumTypeEnabled && spawnCountVaccumArea > 0.f) {
        SpawnFoodPasses(5.f, true);
    }
}

void GameManager::FoodPrefabSpawn() {
    if (!isVaccumTypeEnabled && !isBonusTypeEnabled && spawnCountVaccumArea > 0.f) {
        SpawnFoodPasses(3.f, false);
    }
}

// --- Level end ------------------------------------------------------------------------------

void GameManager::ScheduleDefeat() {
    Invoke("Defeat", 1.f);
    _isDefeatScheduled = true;
}

void GameManager::CreditLevelEarnings() {
    const int gold = std::max(0, CurrentLevelGold() - _creditedGold);
    const int diamonds = std::max(0, CurrentLevelDiamond() - _creditedDiamond);
    totalGold = SaveKeys::totalScore.Sum(totalGold, gold);
    totalDiamond = SaveKeys::totalDiamond.Sum(totalDiamond, diamonds);
    _creditedGold += gold;
    _creditedDiamond += diamonds;
}

VictoryScore GameManager::Score() const {
    return {CurrentLevelGold(), CurrentLevelDiamond(), totalGold, totalDiamond, claimX3Diamonds};
}

void GameManager::Victory() {
    // A level whose defeat is already on its way cannot be won any more.
    if (_isDefeatScheduled) {
        return;
    }
    ++_victoryRuns;

    // Key chest: nothing is credited; the chest spends the keys and comes back here.
    if (totalKey >= 3) {
        platform::Log::write("Victory key " + std::to_string(totalKey));
        events.keyChestOpened.emit();
        return;
    }

    // New-item offer: the panel shows the totals from before this level's earnings, and those
    // are what is stored; the popup comes back here when it closes.
    bool offerDue = false;
    events.newItemOfferAsked.emit(offerDue);
    if (offerDue) {
        VictoryScore shown = Score();
        SaveKeys::totalScore.Set(totalGold);
        SaveKeys::totalDiamond.Set(totalDiamond);
        SaveKeys::snakeLength.Set(minDistBtwSnakeBodyJoints);
        events.levelSaveDue.emit();
        CreditLevelEarnings();
        claimX3Diamonds = CurrentLevelDiamond() == 0 ? 3 : 3 * CurrentLevelDiamond();
        shown.claimX3Diamonds = claimX3Diamonds;
        events.cuePlayed.emit(LevelCue::FruitEat);
        events.newItemOffered.emit(shown);
        SaveKeys::LoadCount.Set(0);
        return;
    }

    // Claim panel: every victory pays at least one diamond.
    if (CurrentLevelDiamond() == 0) {
        CurrentLevelDiamond(1);
    }
    Invoke("INVOKE", 4.f);
    if (platform::MultiTargetCamera* rig = _mainCam.get()) {
        rig->SetMargins(2.f, 2.f, 2.f, 2.f);
    }
    CreditLevelEarnings();
    SaveKeys::totalScore.Set(totalGold);
    SaveKeys::totalDiamond.Set(totalDiamond);
    SaveKeys::snakeLength.Set(minDistBtwSnakeBodyJoints);
    events.levelSaveDue.emit();
    claimX3Diamonds = CurrentLevelDiamond() == 0 ? 3 : 3 * CurrentLevelDiamond();
    events.claimPanelOpened.emit(Score());

    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowInterstitialAds();
        if (!_isCompletionReported) {
            _isCompletionReported = true;
            hub->LevelCompleted(levelName());
        }
    }
}

void GameManager::Defeat() {
    // A defeat that a revive has undone since it was scheduled does not come.
    if (!_isDefeatScheduled) {
        return;
    }
    ++_defeatRuns;
    events.cuePlayed.emit(LevelCue::StopBg);
    events.cuePlayed.emit(LevelCue::Defeat);
    events.defeatShown.emit();
    if (PluginEssentials* hub = PluginEssentials::instance.get()) {
        hub->ShowInterstitialAds();
        hub->LevelFailed(levelName());
    }
}

void GameManager::Revive() {
    if (!isLevelFailed && !_isDefeatScheduled) {
        return;
    }
    isLevelFailed = false;
    // Both guards of the defeat go, so that a second failure schedules one again.
    _isCheckStatus = false;
    _isDefeatScheduled = false;
    // A victory decided just before the failure was called off by it; with the targets still
    // gone the per-frame step decides it again. The snake is back on the ground, no longer at the
    // end of a pole (which the spikes' contact marks along with the failure).
    if (_victoryRuns == 0) {
        isVictory = false;
        isLevelEnd = false;
    }
    // Shrunk to death: the snake gets its length back, or the next hit would end it at once.
    if (isSizeLess) {
        isSizeLess = false;
        count = 0;
        SizeIncreaseByTargets();
    }
    // The defeat no longer stands.
    _defeatRuns = 0;
    events.revived.emit();
}

void GameManager::INVOKE() {
    events.normalClaimDue.emit();
}
