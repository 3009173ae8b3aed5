/*
 * Runs one crowd member, giant or boss. Each frame Update measures the distance to the snake head,
 * runs the spear and melee countdowns, moves the member, and then, except on vacuum levels, scans
 * the sides and decides whether it is pinned or trapped. The scan comes last, so the _isRun that
 * TrapDecision sets holds back MovementStep from the next frame on. A trapped boss dies at once
 * through FinishMethod, while others go through StartDying, whose head punch normally ends there.
 * The isHit flag makes that final step count one death only.
 */
#include "actors/CrushScript.hpp"

#include "actors/BossLevelBehaviour.hpp"
#include "actors/BossPredictedFight.hpp"
#include "actors/FleeingCrowd.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "screens/AudioManager.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/tween/Tween.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

COIL_REGISTER_COMPONENT(CrushScript)

namespace {

// Animator parameters, by the names the member controllers use.
constexpr const char* kHit = "hit";
constexpr const char* kRun = "Run";
constexpr const char* kThrow = "throw";
constexpr const char* kAttack = "attack";
constexpr const char* kStartAttack = "startAttack";

constexpr float kBossLevelRunRadius = 100.f;
constexpr float kCounterSpread = 3.f;
// Seconds into the attack clip. The value also identifies the event, since HasGiantHitEvent looks
// for this exact time.
constexpr float kGiantHitTime = 1.1f;
constexpr float kSpearBandNear = 2.f;
constexpr float kSpearBandFar = 5.f;
constexpr float kSpearWindUp = 2.f;
constexpr float kMeleeReach = 1.f;
constexpr float kHeadPunchTime = 0.2f;
constexpr float kSadFaceTime = 1.f;

} // namespace

void CrushScript::Reflect(platform::TypeBuilder<CrushScript>& t) {
    // Counts, amounts, speeds, rates, distances and times: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    // The method names are also used as strings, in the Invoke calls and in the giant's animation
    // event, so a rename here has to be made there too.
    t.inherit<CrushTarget>()
        .field("isThrowSpear", &CrushScript::isThrowSpear)
        .field("spearPrefab", &CrushScript::spearPrefab)
        .field("isBoss", &CrushScript::isBoss)
        .field("_snakeTarget", &CrushScript::_snakeTarget)
        .field("attackClip", &CrushScript::attackClip)
        .field("enemyDistToRun", &CrushScript::enemyDistToRun, kNotNegative)
        .field("_agent", &CrushScript::_agent)
        .field("_anim", &CrushScript::_anim)
        .field("_isRun", &CrushScript::_isRun)
        .field("isAddedtoList", &CrushScript::isAddedtoList)
        .field("counter", &CrushScript::counter, kNotNegative)
        .field("_refCounter", &CrushScript::_refCounter, kNotNegative)
        .field("headScaleSize", &CrushScript::headScaleSize)
        .field("smilies", &CrushScript::smilies)
        .method("SpawnSmilie", &CrushScript::SpawnSmilie)
        .method("TunrOffSmilie", &CrushScript::TunrOffSmilie)
        .method("ThrowBehaviour", &CrushScript::ThrowBehaviour)
        .method("GiantAnimationEvent", &CrushScript::GiantAnimationEvent)
        .method("ThrowHammer", &CrushScript::ThrowHammer)
        .method("FinishMethod", &CrushScript::FinishMethod);
}

// The exact float comparison works because Start writes the same constant into the event it adds.
bool CrushScript::HasGiantHitEvent(const platform::AnimationClip& clip) {
    for (const platform::AnimationEvent& e : clip.events()) {
        if (e.functionName == "GiantAnimationEvent" && e.time == kGiantHitTime) {
            return true;
        }
    }
    return false;
}

void CrushScript::Start() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->isBossLevel) {
        // With 100 as the run distance, a member already runs at full speed when the head is
        // within 50 units.
        enemyDistToRun = kBossLevelRunRadius;
    }
    // Spreads the attacks of members that share a setting: a counter of 2 becomes something from 2
    // to 5 seconds. The drawn value is kept in _refCounter, so each member then repeats its own
    // period.
    counter = platform::Random::Range(counter, counter + kCounterSpread);
    _refCounter = counter;
    _snakeTarget = platform::FindWithTag(GameTags::Head);
    _agent = GetComponent<platform::NavMeshAgent>();
    _anim = GetComponent<platform::Animator>();
    // The clip is shared by every giant and outlives the scene, so the event goes in once:
    // a second copy would play the hit sound once more per giant and per retry.
    if (isGiant && attackClip && !HasGiantHitEvent(*attackClip)) {
        platform::AnimationEvent hitEvent;
        hitEvent.time = kGiantHitTime;
        hitEvent.functionName = "GiantAnimationEvent";
        hitEvent.floatParameter = 0.f;
        attackClip->AddEvent(std::move(hitEvent));
    }
    DressHead();
}

void CrushScript::Update() {
    const platform::GameObject* head = _snakeTarget.get();
    // Without a head there is nothing to flee from, aim at or throw at.
    const glm::vec3 own = gameObject().position();
    const glm::vec3 headAt = head ? head->position() : glm::vec3(0.f);
    // The 0 used without a head is never acted on: the countdowns and the movement below both need
    // a head.
    const float d = head ? glm::distance(own, headAt) : 0.f;
    // Both countdowns spend the same counter, but their distances do not overlap (2 to 5 for
    // spears, up to 1 for melee), so it drops at most once a frame.
    if (head && !isBoss) {
        if (isThrowSpear) {
            SpearCountdown(d);
        }
        if (isGiant) {
            MeleeCountdown(d);
        }
    }
    if (head) {
        // Counting down only turns the member: it stands where it did.
        MovementStep(d, own, headAt);
    }
    // On vacuum levels the mouth draws members in; the body never traps them.
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->isVaccumTypeEnabled) {
        ScanSides();
        TrapDecision();
    }
}

// Picks one of three zones by distance. With a run distance of 1.75, the member hurries below
// 0.875, moves slowly from there to 1.75 and stands still beyond. The near zone leaves the fleeing
// list as it is; only the other two change it.
void CrushScript::MovementStep(float d, const glm::vec3& own, const glm::vec3& headAt) {
    if (isBoss || _isRun) {
        return;
    }
    platform::GameObject& self = gameObject();
    // Added to the member's own position, this gives a giant the head's position as its goal, and
    // others a point as far beyond them as the head is in front. With the head at x = 0 and the
    // member at x = 1, the goal is x = 2.
    const glm::vec3 offset = isGiant ? headAt - own : own - headAt;
    platform::NavMeshAgent* agent = _agent.get();
    platform::Animator* anim = _anim.get();
    const float e = enemyDistToRun;
    if (d < e * 0.5f) {
        if (agent) {
            agent->SetDestination(own + offset);
            agent->speed = 1.5f;
        }
        if (anim) {
            anim->speed = 2.f;
            anim->SetBool(kRun, true);
        }
    } else if (d > e) {
        if (isAddedtoList) {
            FleeingCrowd::Leave(self);
            isAddedtoList = false;
        }
        if (anim) {
            anim->speed = 1.f;
            anim->SetBool(kRun, false);
        }
        if (agent) {
            // Its own position as the goal brings the agent to rest without disabling it.
            agent->SetDestination(own);
        }
    } else {
        if (!isAddedtoList) {
            FleeingCrowd::Enter(self);
            isAddedtoList = true;
        }
        if (anim) {
            anim->speed = 1.f;
        }
        if (agent) {
            agent->speed = 0.85f;
            agent->SetDestination(own + offset);
        }
        if (anim) {
            anim->SetBool(kRun, true);
        }
    }
}

void CrushScript::TrapDecision() {
    if (Encircled()) {
        if (isBoss) {
            platform::Log::write("Shittttttt");
            if (BossPredictedFight* fight = BossPredictedFight::instance.get()) {
                fight->DeleteReference();
            }
            if (BossLevelBehaviour* level = BossLevelBehaviour::instance.get()) {
                level->isBossDead = true;
            }
            FinishMethod();
            return;
        }
        StartDying();
    }
    if (isBoss) {
        return;
    }
    // Only opposite sides pin, and both must come from the same kind of flag: front with right
    // does not count, nor does _hitFront with _runDisableBack.
    const bool pinned = (_hitFront && _hitBack) || (_hitRight && _hitLeft) ||
                        (_runDisableFront && _runDisableBack) ||
                        (_runDisableRight && _runDisableLeft);
    platform::NavMeshAgent* agent = _agent.get();
    platform::Animator* anim = _anim.get();
    if (pinned) {
        _isRun = true;
        if (anim) {
            anim->SetBool(kHit, true);
        }
        if (agent) {
            agent->setEnabled(false);
        }
        if (anim) {
            anim->SetBool(kRun, false);
        }
    } else {
        if (anim) {
            anim->SetBool(kHit, false);
        }
        // Lets MovementStep work again from the next frame, once no opposite pair is blocked.
        _isRun = false;
        if (agent) {
            agent->setEnabled(true);
        }
    }
}

void CrushScript::StartDying() {
    _isRun = true;
    if (platform::NavMeshAgent* agent = _agent.get()) {
        agent->setEnabled(false);
    }
    if (platform::Animator* anim = _anim.get()) {
        anim->SetBool(kRun, false);
    }
    FleeingCrowd::Leave(gameObject());
    platform::GameObject* head = headPos.get();
    if (!head) {
        FinishMethod();
        return;
    }
    // Every frame the member stays trapped asks again; the finish step itself runs only once.
    const platform::Ref<CrushScript> self(this);
    // Several punches can be pending for one member, so the callback reaches it through a Ref and
    // checks it first. It does not look at the sides again: a member whose trap opens during the
    // punch still dies.
    platform::Tween punch =
        platform::Tween::PunchScale(*head, glm::vec3(headScaleSize), kHeadPunchTime, 10, 1.f);
    punch.SetEase(platform::Ease::Linear).OnComplete([self] {
        if (CrushScript* member = self.get()) {
            member->FinishMethod();
        }
    });
    // Where nothing runs tweens the punch never completes; the member must die all the same.
    if (!punch.isActive()) {
        FinishMethod();
    }
}

void CrushScript::FinishMethod() {
    // A member the mouth has taken (it switched this component off) is counted by the swallow;
    // a head punch that completes meanwhile must not count it a second time.
    if (isHit || !enabled()) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    // Boss levels leave the target count alone; there the death of a member that is not the boss
    // adds to the snake's size further down.
    if (gm && !gm->isBossLevel) {
        gm->TargetCount(gm->TargetCount() - 1);
    }
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->TargetDeath();
    }
    if (gm) {
        ++gm->comboCalculator;
        PayOut(*gm);
    }
    LeaveRemains(gm);
    if (gm && gm->isBossLevel && !isBoss) {
        gm->SizeIncreaseByTargets();
    }
    platform::Destroy(gameObject());
    // Closes the guard at the top. It is written after Destroy, so the component must still exist
    // when that call returns.
    isHit = true;
}

void CrushScript::SpearCountdown(float d) {
    // Outside the band the countdown pauses and is not reset: with 1 second left when the head
    // leaves, 1 second is left when it returns.
    if (d < kSpearBandNear || d > kSpearBandFar) {
        return;
    }
    counter -= platform::Time::deltaTime();
    if (counter <= 0.f) {
        if (platform::Animator* anim = _anim.get()) {
            anim->SetTrigger(kStartAttack);
        }
        // The counter restarts together with the wind-up, not after the throw. With a period of 3
        // seconds and the head staying in the band, throws come about 5 and 8 seconds in.
        Invoke("ThrowBehaviour", kSpearWindUp);
        counter = _refCounter;
    }
}

void CrushScript::ThrowBehaviour() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Throw();
    }
    // The head may have moved during the wind-up, so the member turns again at the throw. The
    // distance is not checked again, so a spear once announced is thrown even if the head has left
    // the band.
    FaceSnakeHead();
    if (platform::Animator* anim = _anim.get()) {
        anim->SetTrigger(kThrow);
    }
    if (spearPrefab) {
        platform::Instantiate(spearPrefab, gameObject().position() + glm::vec3(0.f, 1.f, 0.f));
    }
}

// Only starts the attack animation; the hit sound comes later, from the event Start put in the
// clip. The countdown pauses while the head is out of reach.
void CrushScript::MeleeCountdown(float d) {
    if (d > kMeleeReach) {
        return;
    }
    counter -= platform::Time::deltaTime();
    if (counter <= 0.f) {
        FaceSnakeHead();
        if (platform::Animator* anim = _anim.get()) {
            anim->SetTrigger(kAttack);
        }
        counter = _refCounter;
    }
}

void CrushScript::FaceSnakeHead() {
    const platform::GameObject* head = _snakeTarget.get();
    if (!head) {
        return;
    }
    // Turn about the vertical only: a member leaning at a head above or below it would tilt
    // its side rays off the body.
    platform::GameObject& self = gameObject();
    const glm::vec3 own = self.position();
    const glm::vec3 target(head->position().x, own.y, head->position().z);
    // A head straight above or below leaves no horizontal direction to look in, so the member
    // keeps its facing.
    if (glm::distance(target, own) > 1e-5f) {
        self.LookAt(target);
    }
}

void CrushScript::GiantAnimationEvent() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->HitSound();
    }
}

void CrushScript::SpawnSmilie() {
    platform::SpriteRenderer* face = smilies.get();
    if (isBoss || !face) {
        return;
    }
    face->setEnabled(false);
    const GameManager* gm = GameManager::Instance.get();
    if (gm && !gm->SadFaces.empty()) {
        // The pick is used as an index, so Range must leave out its upper end: three faces give 0,
        // 1 or 2. With no faces in the list, the renderer keeps the sprite it has.
        const int pick = platform::Random::Range(0, static_cast<int>(gm->SadFaces.size()));
        face->sprite = gm->SadFaces[static_cast<std::size_t>(pick)];
    }
    face->setEnabled(true);
    Invoke("TunrOffSmilie", kSadFaceTime);
}

void CrushScript::TunrOffSmilie() {
    if (platform::SpriteRenderer* face = smilies.get()) {
        face->setEnabled(false);
    }
}
