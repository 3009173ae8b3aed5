/*
 * Runs the mouth as a cycle of catch, swallow and recharge. OnTriggerEnter shuts the mouth's
 * collider, stills the caught person and parents them to the mouth; Update then shrinks them,
 * draws them to the throat, pays the score and opens the collider. Enough swallows start a
 * recharge, during which touches are refused. Once few targets remain, the recharge and the
 * refusals are lifted. While the vacuum mode is on, Update leaves the swallow and the recharge
 * alone.
 */
#include "snake/EatScript.hpp"

#include "actors/CrushScript.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/ui/Image.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"

#include <glm/geometric.hpp>

COIL_REGISTER_COMPONENT(EatScript)

void EatScript::Reflect(platform::TypeBuilder<EatScript>& t) {
    // Counts, amounts, speeds, rates, distances and times: none of them below 0.
    constexpr auto kNotNegative = platform::FieldRange::atLeast(0);
    t.field("isEating", &EatScript::isEating)
        .field("isSwallow", &EatScript::isSwallow)
        .field("_hitTarget", &EatScript::_hitTarget)
        .field("_isAnimPlay", &EatScript::_isAnimPlay)
        .field("targetPos", &EatScript::targetPos)
        .field("endPos", &EatScript::endPos)
        .field("_newScale", &EatScript::_newScale, kNotNegative)
        .field("isTimerStarted", &EatScript::isTimerStarted)
        .field("vaccumEnd", &EatScript::vaccumEnd)
        .field("eatCountModifier", &EatScript::eatCountModifier, platform::FieldRange::atLeast(1))
        .field("_imageComp", &EatScript::_imageComp)
        .field("mcoll", &EatScript::mcoll)
        .field("scoll", &EatScript::scoll)
        .field("eatCount", &EatScript::eatCount, kNotNegative)
        .field("isLastCharacterEat", &EatScript::isLastCharacterEat)
        .field("_isLastStarted", &EatScript::_isLastStarted)
        .field("_anim", &EatScript::_anim)
        .method("ColEnabler", &EatScript::ColEnabler);
}

namespace {

constexpr int kLastTargets = 2;
constexpr float kThroatSpeed = 0.3f;
constexpr float kSwallowedDistance = 0.35f;
constexpr float kRechargedFill = 0.99f;

template <class Fn> void audio(Fn&& cue) {
    if (AudioManager* a = AudioManager::Instance.get()) {
        cue(*a);
    }
}

platform::GameObject* loaderBar() {
    Ui* ui = Ui::instance.get();
    return ui ? ui->loadingBarToEatTarget.get() : nullptr;
}

void showLoaderBar(bool show) {
    if (platform::GameObject* bar = loaderBar()) {
        bar->SetActive(show);
    }
}

bool isGiant(const platform::GameObject& member) {
    const CrushScript* crush = member.GetComponent<CrushScript>();
    return crush && crush->isGiant;
}

template <class T> void switchOff(platform::GameObject& object) {
    if (T* c = object.GetComponent<T>()) {
        c->setEnabled(false);
    }
}

} // namespace

void EatScript::Awake() {
    instance = this;
}

void EatScript::OnEnable() {
    eatCountModifier = SaveKeys::eatCount.Get();
    // A modifier of 0 would never match: Update raises eatCount before comparing, so it is at
    // least 1 by then and the recharge would never start. The 1 is saved as well, so the key and
    // the field agree.
    if (eatCountModifier == 0) {
        SaveKeys::eatCount.Set(1);
        eatCountModifier = 1;
    }
}

void EatScript::Start() {
    if (!_anim) {
        _anim = GetComponent<platform::Animator>();
    }
    if (platform::GameObject* bar = loaderBar()) {
        if (platform::GameObject* fill = bar->child(1)) {
            _imageComp = fill->GetComponent<platform::Image>();
        }
    }
    setLoaderFill(0.f);
    showLoaderBar(false);
    GameManager* gm = GameManager::Instance.get();
    _isBonusMouth = gm && gm->isBonusTypeEnabled;
    // One trigger is on and the other off, by the kind of level. The flag is read here only, so a
    // later change of isBonusTypeEnabled does not move the mouth to the other trigger.
    if (platform::MeshCollider* mesh = mcoll.get()) {
        mesh->setEnabled(_isBonusMouth);
    }
    if (platform::SphereCollider* sphere = scoll.get()) {
        sphere->setEnabled(!_isBonusMouth);
    }
    // Clears a slow-down or pause still in force, which would hold back the recharge and the
    // swallow, both timed by deltaTime.
    platform::Time::setTimeScale(1.f);
}

// The number is kept apart from the image, so the recharge still runs to its end when the bar is
// missing.
void EatScript::setLoaderFill(float fill) {
    _loaderFill = fill;
    if (platform::Image* image = _imageComp.get()) {
        image->fillAmount = fill;
    }
}

platform::Collider* EatScript::liveCollider() const {
    platform::Collider* chosen = _isBonusMouth ? static_cast<platform::Collider*>(mcoll.get())
                                               : static_cast<platform::Collider*>(scoll.get());
    // A mouth wired without its two triggers catches with the first collider it carries.
    return chosen ? chosen : GetComponent<platform::Collider>();
}

void EatScript::ColEnabler() {
    if (platform::Collider* own = liveCollider()) {
        own->setEnabled(true);
    }
}

void EatScript::OnTriggerEnter(platform::GameObject& other) {
    if (other.layer() != GameLayers::Swallowable) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    const bool vacuum = gm && gm->isVaccumTypeEnabled;
    // Near the end of a level the mouth takes whatever reaches it, busy or not.
    if ((isEating || isTimerStarted || vacuum) && !isLastCharacterEat) {
        return;
    }
    if (platform::Collider* own = liveCollider()) {
        own->setEnabled(false);
    }
    _hitTarget = &other;

    CrushScript* crush = other.GetComponent<CrushScript>();
    if (crush && (crush->isGiant || crush->isBoss)) {
        return; // too big to swallow; the mouth stays shut until a swallow completes
    }
    // Physics and navigation could otherwise move the body against the pull that Update gives it
    // toward the throat.
    if (auto* body = other.GetComponent<platform::Rigidbody>()) {
        body->setIsKinematic(true);
    }
    switchOff<platform::NavMeshAgent>(other);
    switchOff<platform::Collider>(other);
    if (crush) {
        crush->setEnabled(false);
    }
    audio([](AudioManager& a) { a.HitSound(); });

    other.setRotation(gameObject().rotation());
    if (platform::GameObject* hold = targetPos.get()) {
        other.setPosition(hold->position());
    }
    platform::Animator* memberAnim = crush && crush->_anim ? crush->_anim.get() : nullptr;
    if (!memberAnim) {
        memberAnim = other.GetComponentInChildren<platform::Animator>(true);
    }
    if (memberAnim) {
        memberAnim->SetBool(Fall, true);
    }
    other.SetParent(&gameObject());
    isEating = true;
    // isEating refuses further catches, while isSwallow lets Update work on this one; the two are
    // also cleared together.
    isSwallow = true;
}

void EatScript::Update() {
    GameManager* gm = GameManager::Instance.get();
    // _isLastStarted makes this run once. isLastCharacterEat then skips the recharge below and
    // lifts the refusals in OnTriggerEnter. The step stands ahead of the vacuum return, so it
    // happens in that mode too.
    if (!_isLastStarted && gm && gm->TargetCount() <= kLastTargets) {
        audio([](AudioManager& a) { a.Throw(); });
        showLoaderBar(false);
        isLastCharacterEat = true;
        _isLastStarted = true;
    }
    if (gm && gm->isVaccumTypeEnabled) {
        return;
    }
    const float dt = platform::Time::deltaTime();

    if (isTimerStarted && !isLastCharacterEat) {
        showLoaderBar(true);
        // loaderLoadTime acts as a rate, not a duration: at 0.5 the bar gains half its length a
        // second and reaches 0.99 after about 2 s.
        setLoaderFill(_loaderFill + dt * (gm ? gm->loaderLoadTime : 1.f));
        if (_loaderFill >= kRechargedFill) {
            setLoaderFill(1.f);
            isTimerStarted = false;
            setLoaderFill(0.f);
            showLoaderBar(false);
        }
    }

    platform::GameObject* member = _hitTarget.get();
    // Must come before the next test, which would return on a missing person every frame and leave
    // isSwallow set and the collider shut.
    if (isSwallow && (!member || member->isDestroyed())) {
        // The caught person is gone (removed by something else while in the mouth): the
        // swallow ends without paying or counting, and the mouth opens again.
        AbandonSwallow();
        return;
    }
    if (!isSwallow || !member || isGiant(*member)) {
        return;
    }
    platform::Animator* anim = _anim.get();
    if (!_isAnimPlay) {
        if (anim) {
            anim->SetBool(Eat, true);
        }
        _isAnimPlay = true;
    }
    audio([](AudioManager& a) { a.Eat(); });
    member->setLocalScale(member->localScale() - _newScale * dt);
    platform::GameObject* throat = endPos.get();
    const glm::vec3 end = throat ? throat->position() : gameObject().position();
    // Measured before the move, so the swallow ends on the frame after the one that brings the
    // person within 0.35. Starting 0.5 away from a still throat, 0.15 is left to cover at 0.3 a
    // second: about half a second, in which the default shrink takes some 0.09 off each axis.
    const float d = glm::distance(member->position(), end);
    member->setPosition(platform::moveTowards(member->position(), end, kThroatSpeed * dt));
    if (d > kSwallowedDistance) {
        return;
    }

    platform::Time::setTimeScale(1.f);
    if (gm) {
        gm->TargetCount(gm->TargetCount() - 1);
    }
    // Opens even when this swallow goes on to start the recharge; from then on isTimerStarted does
    // the refusing.
    ColEnabler();
    audio([](AudioManager& a) { a.TargetDeath(); });
    if (gm) {
        gm->ScoreIncrementByEating();
    }
    // The swallowed person stays in the scene, hidden inside the mouth, and so no longer
    // counts among the target holder's children.
    member->SetActive(false);
    if (anim) {
        anim->SetBool(Eat, false);
    }
    _isAnimPlay = false;
    isEating = false;
    ++eatCount;
    // With a modifier of 3, the third swallow starts the recharge and the count begins again from
    // 0.
    if (eatCount == eatCountModifier) {
        isTimerStarted = true;
        eatCount = 0;
    }
    if (gm && gm->count > 0) {
        gm->SizeIncreaseByTargets();
    }
    isSwallow = false;
}

// Clears the flags the catch raised and opens the mouth, leaving eatCount, the score and the
// recharge as they were.
void EatScript::AbandonSwallow() {
    isSwallow = false;
    isEating = false;
    _isAnimPlay = false;
    if (platform::Animator* anim = _anim.get()) {
        anim->SetBool(Eat, false);
    }
    ColEnabler();
}
