#include "app/Autopilot.hpp"

#include "actors/BossCrushScript.hpp"
#include "actors/CageCrush.hpp"
#include "actors/CrushScript.hpp"
#include "app/ActorTactics.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/input/KeyCode.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/services/AdScreen.hpp"
#include "platform/ui/Button.hpp"
#include "progression/Upgrades.hpp"
#include "screens/KeyOpenChest.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Tutorial.hpp"
#include "screens/Ui.hpp"
#include "screens/pointer.hpp"
#include "snake/EatScript.hpp"
#include "snake/MoveTowardsSnakeMouth.hpp"
#include "snake/SnakeMovement.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace app {

namespace {

using platform::GameObject;

// The level opens steering one second after its first frame; touch a little after that.
constexpr double kFirstTouch = 1.2;
constexpr double kTapRetry = 0.5;
// Pause between two presses on a result panel, as a person would take.
constexpr double kPanelPause = 0.6;
// The upgrade panel has read its prices by then.
constexpr double kFirstPurchase = 0.3;
// A rewarded ad pays within this long, or the plain way is taken.
constexpr double kAdPatience = 9.0;
// The needle is watched this long before the multiplier button is pressed, and then for at most
// this long more while it makes for the chest.
constexpr double kNeedleWatch = 1.2;
constexpr double kNeedleAim = 3.0;
// Head radius plus room to pass an obstacle without grazing it.
constexpr float kClearance = 0.65f;
// The ground is probed this far ahead, every kGroundStep, and kGroundMargin to either side.
constexpr float kGroundProbe = 1.5f;
constexpr float kGroundStep = 0.25f;
constexpr float kGroundMargin = 0.3f;
// While the mouth recharges it circles its next meal at this distance.
constexpr float kWaitRadius = 2.4f;
// People standing this close together count as one group, coiled at this radius.
constexpr float kGroupRadius = 2.f;
constexpr float kGroupCoil = 1.6f;
// A crowd worth coiling: this many people within kCrowdRadius of one another, within reach.
constexpr int kCrowdSize = 5;
constexpr float kCrowdRadius = 2.2f;
constexpr float kCrowdReach = 5.f;
// The coil starts wide and tightens by kCoilShrink a second, for kCoilTime at most, then the
// head swallows for kCoilRest before the next one.
constexpr float kCoilOuter = 2.4f;
constexpr float kCoilInner = 0.9f;
constexpr float kCoilShrink = 0.45f;
constexpr double kCoilTime = 4.0;
constexpr double kCoilRest = 2.0;
// The coil around a giant: tight enough that its four side rays close on the body (this share
// of the distance at which they count), short enough for the chain to go all the way round
// (this share of its length), and never so tight that the head rubs the giant.
constexpr float kCoilOfClosing = 0.6f;
constexpr float kCoilOfChain = 0.85f;
constexpr float kCoilOutsideBody = 0.45f;
constexpr float kPi = 3.14159265f;

glm::vec2 flat(const glm::vec3& v) {
    return {v.x, v.z};
}

glm::vec2 rotate(const glm::vec2& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::vec2 normalised(const glm::vec2& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec2(0.f, 1.f);
}

bool visible(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->isDestroyed();
}

bool active(const platform::Ref<GameObject>& o) {
    return visible(o.get());
}

// A crowd member that can still be met: not being drawn in or swallowed, not dying; or a
// standing target (a cage, a stationary target) still standing.
template <class Parts> bool alive(const Parts& member) {
    const CrushScript* crush = member.crush;
    if (!crush) {
        return member.cage ? !member.cage->isOpened : member.totem && !member.totem->isHit;
    }
    if (!crush->enabled() || crush->isHit) {
        return false;
    }
    return !(member.pull && member.pull->isMoving);
}

// Coiled rather than swallowed: a giant, the boss, a cage or a stationary target.
template <class Parts> bool isGiant(const Parts& member) {
    const CrushScript* crush = member.crush;
    if (crush) {
        return crush->isGiant || crush->isBoss;
    }
    return member.cage || member.totem;
}

// The mouth catches only while the trigger it catches with on this level is on; a giant it
// could not swallow shuts it until a swallow completes, which can then never come.
bool mouthShut(const EatScript& mouth, const GameManager& gm) {
    const platform::Collider* live = gm.isBonusTypeEnabled
                                         ? static_cast<const platform::Collider*>(mouth.mcoll.get())
                                         : mouth.scoll.get();
    return live && !live->enabled() && !mouth.isSwallow;
}

bool clickIfReady(platform::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->interactable) {
        return false;
    }
    button->Click();
    return true;
}

} // namespace

const Autopilot::Parts& Autopilot::partsOf(const GameObject& target) {
    const std::uint64_t version = platform::Engine::current().structureVersion();
    if (version != partsVersion_) {
        parts_.clear();
        partsVersion_ = version;
    }
    auto [at, added] = parts_.try_emplace(&target);
    if (added) {
        at->second = {&target, target.GetComponent<CrushScript>(),
                      target.GetComponent<MoveTowardsSnakeMouth>(),
                      target.GetComponent<CageCrush>(), target.GetComponent<BossCrushScript>()};
    }
    return at->second;
}

void Autopilot::collect(const platform::Ref<GameObject>& holder, std::vector<GameObject*>& out) {
    if (!active(holder)) {
        return;
    }
    for (GameObject* c : holder->children()) {
        if (visible(c) && alive(partsOf(*c))) {
            out.push_back(c);
        }
    }
}

Autopilot::Autopilot(std::uint64_t seed, const platform::AdScreen* ads) : random_(seed), ads_(ads) {
    orbitSign_ = random_.value01() < 0.5f ? -1.f : 1.f;
}

void Autopilot::update(platform::InputSystem& input, double time) {
    if (finished_) {
        return;
    }
    if (claimed_) {
        // The claim went through in the frame after the key press.
        finished_ = true;
        return;
    }
    if (ads_ && ads_->state().fullScreen != platform::AdScreenState::Kind::None) {
        input.injectJoystick(0.f, 0.f);
        // The pause a person takes after the ad before pressing on.
        lastPanelAction_ = time;
        return;
    }
    if (handlePanels(input, time)) {
        return;
    }
    steer(input, time);
}

bool Autopilot::handlePanels(platform::InputSystem& input, double time) {
    Ui* ui = Ui::instance.get();
    GameManager* level = GameManager::Instance.get();
    // The panels count only once the level has been won (before its first frame the screen
    // still shows every panel the scene holds).
    // A finish line wins without raising isVictory: the victory's own run counts then.
    const bool won =
        level && (level->isVictory || level->_victoryRuns > 0 || ActorTactics::victoryStarted());
    if (!ui || !won || !active(ui->victoryUi)) {
        return false;
    }
    input.injectJoystick(0.f, 0.f);
    if (active(ui->keyOpenPanel)) {
        // The key chest: open one gift a frame while keys last, then leave it for the claim.
        KeyOpenChest* chest = KeyOpenChest::instance.get();
        if (chest && level->totalKey > 0 && chest->buttonPressCount < 3) {
            for (const auto& mask : chest->maskButtons) {
                if (clickIfReady(mask.get())) {
                    lastPanelAction_ = time;
                    return true;
                }
            }
        }
        if (time - lastPanelAction_ < kPanelPause) {
            return true;
        }
        if (GameObject* leave = ui->keyOpenPanel->Find("Leave")) {
            clickIfReady(leave->GetComponent<platform::Button>());
        }
        lastPanelAction_ = time;
        return true;
    }
    if (time - lastPanelAction_ < kPanelPause) {
        return true;
    }
    if (takeNewItem(time)) {
        lastPanelAction_ = time;
        return true;
    }
    if (active(ui->victorySubPanel) && useMultiplier(input, time)) {
        return true;
    }
    if (active(ui->victorySubPanel)) {
        // The plain claim: its button once it shows, the space key until then.
        platform::Button* claim = active(ui->normalClaimBtn)
                                      ? ui->normalClaimBtn->GetComponent<platform::Button>()
                                      : nullptr;
        if (!clickIfReady(claim)) {
            input.pressKey(platform::KeyCode::Space);
        }
        claimed_ = true;
        lastPanelAction_ = time;
    }
    return true;
}

bool Autopilot::watchTutorial(double time) {
    Tutorial* tutorial = Tutorial::instance.get();
    if (!tutorial || !tutorial->istutorialOn || !active(tutorial->tutvideo1)) {
        return false;
    }
    // Each clip a moment, as a person would look at it, then on.
    if (time - lastPanelAction_ >= kPanelPause * 2) {
        if (!clickIfReady(tutorial->nextVideoBtn.get())) {
            clickIfReady(tutorial->tutCloseBtn.get());
        }
        lastPanelAction_ = time;
    }
    return true;
}

bool Autopilot::buyUpgrades(double time) {
    Upgrades* panel = Upgrades::instance.get();
    const GameManager* gm = GameManager::Instance.get();
    // Shopping ends when the level takes its first touch: however much gold there is, play
    // begins.
    if (!panel || !gm || time < kFirstPurchase || time >= kFirstTouch ||
        !active(Ui::instance->upgradePanel)) {
        return false;
    }
    struct Offer {
        platform::Button* button;
        int price;
    };
    const Offer offers[] = {{panel->snakeLengthButton.get(), panel->requiredGoldForLevel},
                            {panel->snakeSwallowLoaderButton.get(), panel->requiredGoldForLoadTime},
                            {panel->snakeEatModifierButton.get(), panel->requiredGoldForEatModify}};
    const Offer* cheapest = nullptr;
    for (const Offer& o : offers) {
        // Only what the gold pays for: a press on one it cannot pay asks for an ad instead.
        if (o.button && o.price > 0 && o.price <= gm->totalGold &&
            (!cheapest || o.price < cheapest->price)) {
            cheapest = &o;
        }
    }
    return cheapest && clickIfReady(cheapest->button);
}

bool Autopilot::useMultiplier(platform::InputSystem& input, double time) {
    Ui* ui = Ui::instance.get();
    pointer* needle = pointer::instance.get();
    if (!ui || !needle) {
        return false;
    }
    if (needle->isPaid()) {
        // The chest zone gave an item: its panel's claim moves the level on.
        if (active(ui->UnlockedItem)) {
            if (GameObject* claim = ui->UnlockedItem->Find("Claim")) {
                clickIfReady(claim->GetComponent<platform::Button>());
            }
        }
        claimed_ = true;
        lastPanelAction_ = time;
        return true;
    }
    if (multiplierAt_ < 0.0) {
        if (claimPanelAt_ < 0.0) {
            claimPanelAt_ = time;
        }
        // Aim for the chest: it pays the most and gives the new item. A needle that never gets
        // there is stopped where it is.
        const bool inChest = needle->count == 4;
        if (time - claimPanelAt_ < kNeedleWatch ||
            (!inChest && time - claimPanelAt_ < kNeedleWatch + kNeedleAim)) {
            return true;
        }
        platform::Button* stop =
            active(ui->claim3xBtn) ? ui->claim3xBtn->GetComponent<platform::Button>() : nullptr;
        if (ui->isTurnOff || !clickIfReady(stop)) {
            return false; // not offered (no ad to pay with): the plain claim
        }
        multiplierAt_ = time;
        lastPanelAction_ = time;
        return true;
    }
    // The ad is playing; if it never pays, the plain claim after all.
    input.injectJoystick(0.f, 0.f);
    return time - multiplierAt_ < kAdPatience;
}

bool Autopilot::takeNewItem(double time) {
    Ui* ui = Ui::instance.get();
    SnakePropsPopup* popup = SnakePropsPopup::instance.get();
    if (!ui || !popup || !active(ui->snakeSkinPanel)) {
        return false;
    }
    if (newItemAt_ < 0.0) {
        newItemAt_ = time;
    }
    // A look at it first; then take it (the ad starts when one is loaded), and refuse only when
    // no ad comes.
    if (time - newItemAt_ < kNeedleWatch) {
        return true;
    }
    if (time - newItemAt_ < kAdPatience) {
        clickIfReady(popup->keepItBtn.get());
    } else {
        clickIfReady(popup->noTHanksBwtn.get());
    }
    return true;
}

void Autopilot::steer(platform::InputSystem& input, double time) {
    SnakeMovement* snake = SnakeMovement::instance.get();
    GameManager* gm = GameManager::Instance.get();
    if (!snake || !gm) {
        return;
    }
    if (!snake->isAbilitiesDisabled) {
        if (watchTutorial(time) || buyUpgrades(time)) {
            return;
        }
        // Touch to start, again if the first one came before the level took touches.
        if (time >= kFirstTouch && time - lastTap_ >= kTapRetry) {
            input.injectTap(0.5f, 0.62f);
            lastTap_ = time;
        }
        return;
    }
    if (!started_) {
        started_ = true;
        lastCheckTime_ = time;
        lastCheckPos_ = flat(snake->gameObject().position());
    }
    if (gm->isVictory || gm->isLevelFailed || gm->_isDefeatScheduled ||
        ActorTactics::victoryStarted()) {
        input.injectJoystick(0.f, 0.f);
        return;
    }
    gatherObstacles();
    const glm::vec2 head = flat(snake->gameObject().position());
    probeY_ = snake->gameObject().position().y + 0.7f;
    groundMask_ = snake->groundLayer;
    const glm::vec2 facing = normalised(glm::vec2(snake->dirRefValue.x, snake->dirRefValue.z));

    std::vector<GameObject*>& members = targets_;
    members.clear();
    collect(gm->targetHolder, members);
    collect(gm->_firstSessionHolder, members);
    collect(gm->_secondSessionHolder, members);
    collect(gm->_thirdSessionHolder, members);
    ActorTactics::addTargets(members);
    glm::vec2 stageWanted{0.f};
    float stageReach = 0.f;
    const StageTactic::Move stage =
        stage_.decide(input, time, *gm, *snake, head, members, stageWanted, stageReach);
    if (stage == StageTactic::Move::Handled) {
        return;
    }

    // Keys first while fewer than three are held: they open the chest at the victory.
    GameObject* key = nullptr;
    if (gm->totalKey < 3 && stage == StageTactic::Move::Free) {
        float best = std::numeric_limits<float>::max();
        for (GameObject* k : platform::FindGameObjectsWithTag(GameTags::Key)) {
            if (!visible(k)) {
                continue;
            }
            const float d = glm::length(flat(k->position()) - head);
            if (d < best) {
                best = d;
                key = k;
            }
        }
    }
    if (!key) {
        key = ActorTactics::pickup(head);
    }

    members_.clear();
    for (GameObject* m : members) {
        members_.push_back({m, flat(m->position()), isGiant(partsOf(*m))});
    }
    GameObject* person = nullptr;
    GameObject* giant = nullptr;
    float bestPerson = std::numeric_limits<float>::max();
    float bestGiant = std::numeric_limits<float>::max();
    for (const Member& m : members_) {
        const glm::vec2 to = m.at - head;
        const float d = glm::length(to);
        // Prefer what lies ahead: turning round costs the body's shape.
        const float ahead = glm::dot(normalised(to), facing);
        const float score = d + (1.f - ahead) * 1.2f;
        if (m.giant) {
            if (score < bestGiant) {
                bestGiant = score;
                giant = m.object;
            }
        } else if (score < bestPerson) {
            bestPerson = score;
            person = m.object;
        }
    }

    const EatScript* mouth = EatScript::instance.get();
    const bool recharging =
        mouth && (mouth->isTimerStarted || mouth->isEating) && !mouth->isLastCharacterEat;
    // A mouth that is swallowing someone who is no longer there, or that a giant has shut,
    // takes no one else: from then on only the coils kill.
    const bool jammed =
        mouth && ((mouth->isEating && !mouth->_hitTarget && !mouth->isLastCharacterEat) ||
                  mouthShut(*mouth, *gm));
    glm::vec2 wanted{0.f, 1.f};
    float reach = 2.f;
    if (stage == StageTactic::Move::Goal) {
        wanted = stageWanted;
        reach = stageReach;
    } else if (key) {
        const glm::vec2 to = flat(key->position()) - head;
        wanted = to;
        reach = glm::length(to);
    } else if (coiling(members_, head, time, jammed ? 1 : kCrowdSize, wanted)) {
        reach = 3.f;
    } else if (person && (!giant || bestPerson <= bestGiant + 4.f)) {
        const glm::vec2 at = flat(person->position());
        const float d = glm::length(at - head);
        if (recharging && d < kWaitRadius + 1.5f) {
            // Circle the group it stands in: a crowd coiled tightly dies together.
            glm::vec2 centre{0.f};
            int n = 0;
            for (const Member& m : members_) {
                if (!m.giant && glm::length(m.at - at) < kGroupRadius) {
                    centre += m.at;
                    ++n;
                }
            }
            centre /= static_cast<float>(std::max(n, 1));
            wanted = orbit(head, centre, n >= 3 ? kGroupCoil : kWaitRadius);
        } else {
            wanted = at - head;
        }
        reach = d;
    } else if (giant) {
        const glm::vec2 at = flat(giant->position());
        const float radius = giantCoilRadius(*giant, *snake, *gm);
        wanted = orbit(head, at, radius);
        reach = glm::length(at - head) + radius;
    } else {
        input.injectJoystick(0.f, 0.f);
        return;
    }

    // A short detour when the head has not got anywhere for a while.
    if (time - lastCheckTime_ >= 1.5) {
        if (glm::length(head - lastCheckPos_) < 0.6f) {
            detour_ = rotate(normalised(wanted), random_.rangeFloat(0.6f, 2.4f) *
                                                     (random_.value01() < 0.5f ? -1.f : 1.f));
            detourUntil_ = time + 0.6;
        }
        lastCheckPos_ = head;
        lastCheckTime_ = time;
    }
    if (time < detourUntil_) {
        wanted = detour_;
        reach = 2.f;
    }
    const glm::vec2 dir = safeDirection(head, normalised(wanted), reach);
    input.injectJoystick(dir.x, dir.y);
}

float Autopilot::giantCoilRadius(const GameObject& giant, const SnakeMovement& snake,
                                 const GameManager& gm) const {
    const CrushScript* crush = giant.GetComponent<CrushScript>();
    const float closing =
        crush ? crush->minDistToEnableBoolCheck : ActorTactics::closingDistance(giant, 2.f);
    int parts = 0;
    for (const auto& part : snake.snakeBodyParts) {
        parts += active(part) ? 1 : 0;
    }
    const float chain = static_cast<float>(parts) * std::max(gm.minDistBtwSnakeBodyJoints, 0.1f);
    float body = 0.5f;
    if (const platform::Collider* c = giant.GetComponent<platform::Collider>()) {
        const glm::vec3 e = c->bounds().extents;
        body = std::max(e.x, e.z);
    }
    const float radius = std::min(closing * kCoilOfClosing, chain * kCoilOfChain / (2.f * kPi));
    return std::max(radius, body + kCoilOutsideBody);
}

glm::vec2 Autopilot::groupCentre(const std::vector<Member>& members, const glm::vec2& at,
                                 float radius, int& count) const {
    glm::vec2 centre{0.f};
    count = 0;
    for (const Member& m : members) {
        if (!m.giant && glm::length(m.at - at) < radius) {
            centre += m.at;
            ++count;
        }
    }
    return count > 0 ? centre / static_cast<float>(count) : at;
}

bool Autopilot::coiling(const std::vector<Member>& members, const glm::vec2& head, double time,
                        int crowdSize, glm::vec2& wanted) {
    if (coilUntil_ > time) {
        int n = 0;
        const glm::vec2 centre = groupCentre(members, coilCentre_, kCrowdRadius, n);
        if (n >= std::min(2, crowdSize)) {
            // Follow the group slowly, and pull the ring tighter as it goes round.
            coilCentre_ += (centre - coilCentre_) * 0.05f;
            const float t = static_cast<float>(time - coilStart_);
            const float radius = std::max(kCoilInner, kCoilOuter - kCoilShrink * t);
            wanted = orbit(head, coilCentre_, radius);
            return true;
        }
        coilUntil_ = time;
    }
    if (time < coilUntil_ + kCoilRest && crowdSize > 1) {
        return false;
    }
    // A crowd near the head: coil it, so that its people die together (a combo).
    for (const Member& m : members) {
        const glm::vec2 at = m.at;
        if (m.giant || (crowdSize > 1 && glm::length(at - head) > kCrowdReach)) {
            continue;
        }
        int n = 0;
        const glm::vec2 centre = groupCentre(members, at, kCrowdRadius, n);
        if (n >= crowdSize) {
            coilCentre_ = centre;
            coilStart_ = time;
            coilUntil_ = time + kCoilTime;
            wanted = orbit(head, coilCentre_, kCoilOuter);
            return true;
        }
    }
    return false;
}

glm::vec2 Autopilot::orbit(const glm::vec2& head, const glm::vec2& centre, float radius) const {
    const glm::vec2 offset = head - centre;
    const float dist = glm::length(offset);
    const glm::vec2 radial = normalised(offset);
    const glm::vec2 tangent = glm::vec2(-radial.y, radial.x) * orbitSign_;
    // Inside the ring: drift out; outside: spiral in.
    const float k = std::clamp((dist - radius) / radius, -1.f, 3.f);
    return normalised(tangent - radial * k * 1.5f);
}

bool Autopilot::groundAt(const glm::vec2& point) const {
    return platform::Physics::Raycast(glm::vec3(point.x, probeY_, point.y),
                                      glm::vec3(0.f, -1.f, 0.f), 3.f,
                                      groundMask_ ? groundMask_ : GameLayers::GroundMask);
}

bool Autopilot::clearOfObstacles(const glm::vec2& from, const glm::vec2& dir, float length) const {
    for (const Obstacle& o : obstacles_) {
        const glm::vec2 rel = o.position - from;
        const float along = std::clamp(glm::dot(rel, dir), 0.f, length);
        const float miss = glm::length(rel - dir * along);
        if (miss < o.radius + kClearance) {
            // Already inside the ring (pushed there): only directions leading out are clear.
            if (glm::length(rel) < o.radius + kClearance && glm::dot(rel, dir) < 0.f) {
                continue;
            }
            return false;
        }
    }
    return true;
}

glm::vec2 Autopilot::safeDirection(const glm::vec2& head, const glm::vec2& wanted,
                                   float reach) const {
    // Turn as little as possible: 0, then alternately towards the orbit side and away.
    for (int k = 0; k <= 12; ++k) {
        for (int side : {1, -1}) {
            if (k == 0 && side == -1) {
                continue;
            }
            const float angle = static_cast<float>(k) * (kPi / 12.f) * side * orbitSign_;
            const glm::vec2 dir = rotate(wanted, angle);
            if (groundAlong(head, dir, reach) && clearOfObstacles(head, dir, 1.6f)) {
                return dir;
            }
        }
    }
    return wanted;
}

bool Autopilot::groundAlong(const glm::vec2& head, const glm::vec2& dir, float reach) const {
    // The head falls as soon as its centre leaves the ground, so the whole strip it sweeps is
    // probed, densely enough that a path cutting a bridge's corner is seen. Never past what it is
    // heading for, though: a person at the very edge can still be met.
    const float length = std::min(kGroundProbe, reach + 0.2f);
    const glm::vec2 side(-dir.y, dir.x);
    for (float d = kGroundStep; d <= length + 1e-4f; d += kGroundStep) {
        const glm::vec2 at = head + dir * d;
        if (!groundAt(at) || !groundAt(at + side * kGroundMargin) ||
            !groundAt(at - side * kGroundMargin)) {
            return false;
        }
    }
    return true;
}

void Autopilot::gatherObstacles() {
    obstacles_.clear();
    for (std::string_view tag : {GameTags::block, GameTags::Enemy}) {
        for (GameObject* o : platform::FindGameObjectsWithTag(tag)) {
            if (!visible(o)) {
                continue;
            }
            float radius = 0.6f;
            if (const platform::Collider* c = o->GetComponent<platform::Collider>()) {
                const glm::vec3 e = c->bounds().extents;
                radius = std::max(e.x, e.z);
            }
            obstacles_.push_back({flat(o->position()), radius});
        }
    }
    std::vector<glm::vec3> more;
    ActorTactics::addObstacles(more);
    for (const glm::vec3& o : more) {
        obstacles_.push_back({{o.x, o.y}, o.z});
    }
}

} // namespace app
