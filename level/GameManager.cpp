#include "level/GameManager.hpp"

#include "actors/CrushScript.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/LevelManager.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"
#include "snake/FollowObject.hpp"
#include "snake/SnakeMovement.hpp"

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
using platform::SaveStore;

namespace {

Ui* hud() {
    return Ui::instance.get();
}

AudioManager* audio() {
    return AudioManager::Instance.get();
}

void setText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

void setShown(const platform::Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

void setLabelShown(const platform::Ref<platform::Text>& label, bool shown) {
    if (platform::Text* t = label.get()) {
        t->gameObject().SetActive(shown);
    }
}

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

// Level pieces that arrive with later content (the bridges, the pole's end object) are reached
// by their registered names, so a level without them, or a build without their code, simply
// goes without.
platform::Component* componentNamed(GameObject& object, std::string_view typeName) {
    const platform::TypeInfo* type = platform::TypeRegistry::instance().find(typeName);
    return type && type->findOn ? type->findOn(object) : nullptr;
}

platform::Component* firstComponentNamed(std::string_view typeName) {
    const platform::TypeInfo* type = platform::TypeRegistry::instance().find(typeName);
    if (!type || !type->findOn || !platform::Engine::exists()) {
        return nullptr;
    }
    platform::Component* found = nullptr;
    platform::Engine::current().forEachObject([&](GameObject& o) {
        if (!found && !o.isDestroyed()) {
            found = type->findOn(o);
        }
    });
    return found;
}

bool callNamed(platform::Component& component, std::string_view method) {
    const platform::TypeInfo* type = component.typeInfo();
    const platform::MethodInfo* m = type ? type->method(method) : nullptr;
    if (!m) {
        return false;
    }
    m->invoke(component);
    return true;
}

// A mesh reference field of a component known only by its reflection table.
Renderer* rendererField(platform::Component& component, std::string_view fieldName) {
    const platform::TypeInfo* type = component.typeInfo();
    const platform::FieldInfo* f = type ? type->field(fieldName) : nullptr;
    if (!f || f->type.kind != platform::FieldKind::ComponentRef) {
        return nullptr;
    }
    void* address = f->address(component);
    if (f->type.refType == typeid(Renderer)) {
        return static_cast<platform::Ref<Renderer>*>(address)->get();
    }
    if (f->type.refType == typeid(platform::MeshRenderer)) {
        return static_cast<platform::Ref<platform::MeshRenderer>*>(address)->get();
    }
    if (f->type.refType == typeid(platform::SkinnedMeshRenderer)) {
        return static_cast<platform::Ref<platform::SkinnedMeshRenderer>*>(address)->get();
    }
    return nullptr;
}

void blinkTail(const platform::Ref<GameObject>& head) {
    if (GameObject* h = head.get()) {
        if (auto* movement = h->GetComponent<SnakeMovement>()) {
            movement->BlinkTail();
        }
    }
}

void addCoinAnimation() {
    if (Ui* ui = hud()) {
        if (GameObject* coin = ui->inGameCoin.get()) {
            if (auto* anim = coin->GetComponent<platform::Animator>()) {
                anim->SetTrigger("AddCoin");
            }
        }
    }
}

constexpr std::string_view kEndObjectType = "DiamondScript";
constexpr std::string_view kBridgeType = "bridge";

} // namespace

// --- Properties -----------------------------------------------------------------------------

void GameManager::TargetCount(int value) {
    _targetCount = value;
    if (Ui* ui = hud()) {
        setText(ui->targetCountText, std::to_string(value));
    }
}

void GameManager::CurrentLevelGold(int value) {
    _currentLevelGold = value;
    if (Ui* ui = hud()) {
        setText(ui->goldText, std::to_string(value));
    }
}

void GameManager::CurrentLevelDiamond(int value) {
    _currentLevelDiamond = value;
    if (Ui* ui = hud()) {
        setText(ui->diamondText, std::to_string(value));
    }
}

// --- Lifecycle ------------------------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    totalGold = SaveStore::GetInt("totalScore", 0);
    totalDiamond = SaveStore::GetInt("totalDiamond", 0);
    snakeHead = findWithTag("Head");
}

void GameManager::OnEnable() {
    targetHolder = findWithTag("Target");
    GameObject* camera = findWithTag("MainCamera");
    _mainCam = camera ? camera->GetComponent<platform::MultiTargetCamera>() : nullptr;
    _firstSessionHolder = findWithTag("FirstSession");
    _secondSessionHolder = findWithTag("SeccondSession");
    _thirdSessionHolder = findWithTag("ThirdSession");

    totalSessionChildCount = childCountOf(targetHolder) + childCountOf(_firstSessionHolder) +
                             childCountOf(_secondSessionHolder) + childCountOf(_thirdSessionHolder);

    snakeSavedLength = SaveStore::GetFloat("snakeLength");
    if (const float saved = SaveStore::GetFloat("loadTime"); saved != 0.f) {
        loaderLoadTime = saved;
    } else {
        SaveStore::SetFloat("loadTime", loaderLoadTime);
    }
    // A length of 0 or less means the player has not bought one yet: the scene's stands.
    if (snakeSavedLength <= 0.f) {
        snakeSavedLength = minDistBtwSnakeBodyJoints;
    } else {
        minDistBtwSnakeBodyJoints = snakeSavedLength;
    }

    index = SaveStore::GetInt("SelectedSnakeIndex", 0);
    rewardIndex = SaveStore::GetInt("LastSelectedMaterial", 0);
    totalKey = SaveStore::GetInt("totalKey", 0);
}

void GameManager::Start() {
    speedBoosterTimerRef = speedBoosterTimer;
    _snakeBodyFollowSpeedRef = snakeBodyFollowSpeed;
    _snakeHeadFollowSpeedRef = snakeHeadFollowSpeed;

    vaccumObject = findWithTag("SnakeMouth");
    isSnakeSkinItemDisplayed = false;
    GameObject* body = findWithTag("Body");
    GameObject* head = findWithTag("Shead");
    _snakeBodyRenderer = body ? body->GetComponent<Renderer>() : nullptr;
    _snakeHeadRenderer = head ? head->GetComponent<Renderer>() : nullptr;
    SnakeSkin(_snakeHeadRenderer.get(), _snakeBodyRenderer.get());

    // No touch, ground check or steering until the level has settled for a second.
    if (GameObject* h = snakeHead.get()) {
        if (auto* movement = h->GetComponent<SnakeMovement>()) {
            movement->setEnabled(false);
        }
    }

    if (firstComponentNamed(kEndObjectType)) {
        _diamond = findWithTag("Diamond");
    }

    TargetCount(totalSessionChildCount);
    Invoke("FoodPrefabSpawn", 3.f);

    Ui* ui = hud();
    if (ui) {
        setText(ui->foodText, std::to_string(static_cast<int>(eatCount)));
    }
    CurrentLevelGold(0);
    CurrentLevelDiamond(0);
    if (ui) {
        setText(ui->totalDiamond, std::to_string(totalDiamond));
        setText(ui->totalGold, std::to_string(totalGold));
        setText(ui->victoryPanelTotalScore, std::to_string(totalGold));
    }

    Invoke("SnakeMovementEnabler", 1.f);

    if (ui) {
        setText(ui->keyText, std::to_string(totalKey));
    }

    FoodPrefabSpawnVaccum();

    if (ui) {
        if (platform::Image* filler = ui->filler.get()) {
            if (GameObject* meter = filler->gameObject().parent()) {
                meter->SetActive(!isBossLevel);
            }
        }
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
        if (AudioManager* a = audio()) {
            a->ChestBox();
        }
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

    // Sad faces; the timer runs on below zero while nobody flees, so the first face shows as
    // soon as somebody does.
    _emojiTimer -= dt;
    if (_emojiTimer <= 0.f && !enemies.empty()) {
        Emoji();
        _emojiTimer = 3.f;
    }

    // Pole prompt.
    if (!isClimbText && isDiammondCollect && TargetsGone()) {
        if (Ui* ui = hud()) {
            if (GameObject* prompt = ui->tutorialText.get()) {
                prompt->SetActive(true);
                if (auto* label = prompt->GetComponentInChildren<platform::Text>()) {
                    label->text = "Climb the Pole";
                }
            }
        }
        if (GameObject* finish = findWithTag("LevelFinish")) {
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
        Ui* ui = hud();
        AudioManager* a = audio();
        if (!isDiammondCollect) {
            if (ui) {
                setShown(ui->confettiEffect, true);
            }
            if (a) {
                a->Blast();
            }
            Invoke("Victory", 2.f);
            if (a) {
                a->StopBg();
            }
            isVictory = true;
        } else if (isLevelEnd) {
            if (ui) {
                setShown(ui->confettiEffect, true);
            }
            if (a) {
                a->Blast();
            }
            if (GameObject* diamond = _diamond.get()) {
                const platform::ObjectTemplate& blast =
                    isTargetinPole ? levelEndExplosion1 : levelEndExplosion;
                if (blast) {
                    platform::Instantiate(blast, diamond->position());
                }
                diamond->SetActive(false);
            }
            if (a) {
                a->StopBg();
            }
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
    if (SaveStore::HasKey("LastSelectedMaterial")) {
        if (rewardIndex == 0 || rewardIndex == 1) {
            putMaterial(bodyMesh, entryOf(snakeBodyRewardMaterial, rewardIndex));
            putMaterial(headMesh, entryOf(snakeHeadRewardMaterial, rewardIndex));
        }
        return;
    }
    DressBoughtSkin(SaveStore::HasKey("SelectedSnakeIndex") ? index : 0, headMesh, bodyMesh);
}

void GameManager::DressBoughtSkin(int skin, Renderer* headMesh, Renderer* bodyMesh) {
    if (skin < 0 || skin > 9) {
        return;
    }
    Material* bodyMat = entryOf(snakeBodyMaterial, skin);
    Material* headMat = entryOf(snakeHeadMaterial, skin);
    putMaterial(bodyMesh, bodyMat);
    putMaterial(headMesh, headMat);
    if (isGiantCrush) {
        if (platform::Component* endObject = firstComponentNamed(kEndObjectType)) {
            putMaterial(rendererField(*endObject, "shrinkBodyRenderer"), bodyMat);
            putMaterial(rendererField(*endObject, "shrinkHeadRenderer"), headMat);
        }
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
    if (GameObject* h = snakeHead.get()) {
        if (auto* movement = h->GetComponent<SnakeMovement>()) {
            movement->setEnabled(true);
        }
    }
}

void GameManager::SpeedBooster() {
    Ui* ui = hud();
    platform::Image* filler = ui ? ui->filler.get() : nullptr;
    if (ui) {
        ui->fillAmount = 1.f;
    }
    if (filler) {
        filler->fillAmount = 1.f;
    }
    isBoosterButtonClicked = true;
    if (filler) {
        platform::Ref<GameManager> self(this);
        platform::Tween::Fill(*filler, 0.f, 5.f).OnComplete([self] {
            if (GameManager* gm = self.get()) {
                gm->TurnOffPowerUp();
            }
        });
    }
}

void GameManager::TurnOffPowerUp() {
    platform::Log::write("PowerUpOff");
}

void GameManager::ShakeOff() {
    isShake = false;
}

// --- Body physics ---------------------------------------------------------------------------

std::vector<platform::Ref<GameObject>>* GameManager::BodyParts() const {
    GameObject* h = snakeHead.get();
    SnakeMovement* movement = h ? h->GetComponent<SnakeMovement>() : nullptr;
    if (!movement) {
        movement = SnakeMovement::instance.get();
    }
    return movement ? &movement->snakeBodyParts : nullptr;
}

void GameManager::SnakePhysicsOff() {
    if (auto* parts = BodyParts()) {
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
    if (auto* parts = BodyParts()) {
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

void GameManager::Emoji() {
    enemyIndex = platform::Random::Range(0, static_cast<int>(enemies.size()));
    if (enemyIndex < 0 || static_cast<std::size_t>(enemyIndex) >= enemies.size()) {
        return;
    }
    if (GameObject* enemy = enemies[static_cast<std::size_t>(enemyIndex)].get()) {
        if (auto* member = enemy->GetComponent<CrushScript>()) {
            member->SpawnSmilie();
        }
    }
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
            if (platform::Component* b = componentNamed(*bridgeObject, kBridgeType)) {
                callNamed(*b, "OpenGate");
            }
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
    Ui* ui = hud();
    if (n >= 5) {
        if (ui) {
            for (const auto& word : ui->comboTextWords) {
                setShown(word, false);
            }
        }
        if (!isBossLevel) {
            SpeedBooster();
            isSpeedBoostEnabled = true;
        }
        if (ui) {
            setLabelShown(ui->comboValueText, true);
            if (!ui->comboTextWords.empty()) {
                const int pick =
                    platform::Random::Range(0, static_cast<int>(ui->comboTextWords.size()));
                setShown(ui->comboTextWords[static_cast<std::size_t>(pick)], true);
            }
            setText(ui->comboValueText, std::to_string(n) + " x 30");
        }
        CurrentLevelGold(CurrentLevelGold() + n * 30);
    }

    if (ui) {
        if (platform::Text* kills = ui->killIndicator.get()) {
            kills->gameObject().SetActive(true);
            if (!isShake) {
                isShake = true;
                platform::Ref<GameManager> self(this);
                platform::Tween::ShakeScale(kills->gameObject(), 0.5f, 0.8f, 8, 45.f, true)
                    .SetEase(platform::Ease::InOutBounce)
                    .OnComplete([self] {
                        if (GameManager* gm = self.get()) {
                            gm->ShakeOff();
                        }
                    });
            }
            kills->text = std::to_string(n);
        }
    }

    Invoke("ResetCombo", 1.f);

    blinkTail(snakeHead);
    addCoinAnimation();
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
    blinkTail(snakeHead);
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByEatingPeople);
    addCoinAnimation();
}

void GameManager::ScoreIncrementedByEatingGiants() {
    blinkTail(snakeHead);
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByEatingGiants);
    addCoinAnimation();
}

void GameManager::SnakeSizeIncreaseByFood() {
    CurrentLevelGold(CurrentLevelGold() + scoreIncrementByFood);
    CurrentLevelDiamond(CurrentLevelDiamond() + 1);
    if (AudioManager* a = audio()) {
        a->FruitEat();
    }
    blinkTail(snakeHead);
    eatCount += 1.f;
    if (Ui* ui = hud()) {
        setText(ui->foodText, std::to_string(static_cast<int>(eatCount)));
    }
}

void GameManager::SetSegmentCollapsed(GameObject& segment, bool collapsed) {
    if (auto* follow = segment.GetComponent<FollowObject>()) {
        follow->isHitByBlock = collapsed;
    }
    if (auto* collider = segment.GetComponent<platform::Collider>()) {
        collider->setEnabled(!collapsed);
    }
    if (auto* rb = segment.GetComponent<platform::Rigidbody>()) {
        rb->setIsKinematic(collapsed);
    }
}

void GameManager::SizeDecreaseByTargets() {
    auto* parts = BodyParts();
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
        if (Ui* ui = hud()) {
            setText(ui->fellDownText, "Snake size is too small");
        }
        isSizeLess = true;
    }
}

void GameManager::SizeIncreaseByTargets() {
    auto* parts = BodyParts();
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
    if (Ui* ui = hud()) {
        setLabelShown(ui->killIndicator, false);
    }
}

void GameManager::ResetComboDisplay() {
    if (Ui* ui = hud()) {
        for (const auto& word : ui->comboTextWords) {
            setShown(word, false);
        }
        setLabelShown(ui->comboValueText, false);
    }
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
    totalGold += gold;
    totalDiamond += diamonds;
    _creditedGold += gold;
    _creditedDiamond += diamonds;
}

void GameManager::Victory() {
    // A level whose defeat is already on its way cannot be won any more.
    if (_isDefeatScheduled) {
        return;
    }
    ++_victoryRuns;
    Ui* ui = hud();

    if (totalKey >= 3) {
        platform::Log::write("Victory key " + std::to_string(totalKey));
        if (ui) {
            setShown(ui->joystickCanvas, false);
            setShown(ui->inGameUi, false);
            setShown(ui->victoryUi, true);
            setShown(ui->keyOpenPanel, true);
            setShown(ui->victorySubPanel, false);
        }
        return;
    }

    SnakePropsPopup* popup = SnakePropsPopup::instance.get();
    if (ui && popup && !popup->isSkinTotalFinished && ui->loadCount == 2) {
        setText(ui->victoryPanelLevelScore, std::to_string(CurrentLevelGold()));
        setText(ui->victoryPanelLevelDiamond, std::to_string(CurrentLevelDiamond()));
        setText(ui->victoryPanelTotalScore, std::to_string(totalGold));
        setText(ui->victoryPanelTotalDiamond, std::to_string(totalDiamond));
        SaveStore::SetInt("totalScore", totalGold);
        SaveStore::SetInt("totalDiamond", totalDiamond);
        SaveStore::SetFloat("snakeLength", minDistBtwSnakeBodyJoints);
        if (LevelManager* levels = LevelManager::instance.get()) {
            levels->LevelSave();
        }
        CreditLevelEarnings();
        setText(ui->claimNormaltxt, std::to_string(CurrentLevelDiamond()));
        claimX3Diamonds = CurrentLevelDiamond() == 0 ? 3 : 3 * CurrentLevelDiamond();
        if (AudioManager* a = audio()) {
            a->FruitEat();
        }
        setShown(ui->victoryUi, true);
        setShown(ui->joystickCanvas, false);
        setShown(ui->inGameUi, false);
        setShown(ui->victorySubPanel, false);
        setShown(ui->snakeSkinPanel, true);
        ui->loadCount = 0;
        SaveStore::SetInt("LoadCount", 0);
        return;
    }

    if (CurrentLevelDiamond() == 0) {
        CurrentLevelDiamond(1);
    }
    Invoke("INVOKE", 4.f);
    if (platform::MultiTargetCamera* rig = _mainCam.get()) {
        rig->SetMargins(2.f, 2.f, 2.f, 2.f);
    }
    if (ui) {
        setShown(ui->inGameUi, false);
        setShown(ui->keyOpenPanel, false);
        setShown(ui->victorySubPanel, true);
        setShown(ui->victoryUi, true);
        setText(ui->diamondTextNormal, std::to_string(CurrentLevelDiamond()));
        setText(ui->victoryPanelLevelScore, std::to_string(CurrentLevelGold()));
        setText(ui->victoryPanelLevelDiamond, std::to_string(CurrentLevelDiamond()));
    }
    CreditLevelEarnings();
    if (ui) {
        setText(ui->victoryPanelTotalScore, std::to_string(totalGold));
        setText(ui->victoryPanelTotalDiamond, std::to_string(totalDiamond));
        setShown(ui->joystickCanvas, false);
    }
    SaveStore::SetInt("totalScore", totalGold);
    SaveStore::SetInt("totalDiamond", totalDiamond);
    SaveStore::SetFloat("snakeLength", minDistBtwSnakeBodyJoints);
    if (LevelManager* levels = LevelManager::instance.get()) {
        levels->LevelSave();
    }
    claimX3Diamonds = CurrentLevelDiamond() == 0 ? 3 : 3 * CurrentLevelDiamond();
    if (ui) {
        setText(ui->claimNormaltxt, std::to_string(CurrentLevelDiamond()));
        setText(ui->claimX3txt, std::to_string(claimX3Diamonds));
    }
}

void GameManager::Defeat() {
    ++_defeatRuns;
    if (AudioManager* a = audio()) {
        a->StopBg();
        a->Defeat();
    }
    if (Ui* ui = hud()) {
        setShown(ui->joystickCanvas, false);
        setShown(ui->defeatUi, true);
        setShown(ui->inGameUi, false);
    }
}

void GameManager::INVOKE() {
    if (Ui* ui = hud()) {
        ui->InvokingNormalClaimButton();
    }
}
