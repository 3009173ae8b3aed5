/*
 * Answers the autopilot's questions about special actors by reading live scene state on every
 * call. addTargets and addObstacles append to the caller's lists without clearing them, and the
 * autopilot merges the results with its own targets and obstacles. The coil queries sort targets
 * by the component they carry, so the order of those checks decides the answer. Positions are
 * reduced to the ground plane, with world z in the second coordinate.
 */
#include "app/ActorTactics.hpp"

#include "actors/BossCrushScript.hpp"
#include "actors/BossLevelBehaviour.hpp"
#include "actors/BossPredictedFight.hpp"
#include "actors/CageCrush.hpp"
#include "actors/CrushScript.hpp"
#include "actors/EnemySnake.hpp"
#include "actors/GiftInterstitial.hpp"
#include "actors/PingPong.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/ComponentScan.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Collider.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using platform::GameObject;

// The ground marker: the hammer's blast is about this wide.
constexpr float kMarkerRadius = 1.3f;
// The enemy snake's head, and where it will be this many seconds on.
constexpr float kEnemyHeadRadius = 1.4f;
constexpr float kEnemyLookAhead[] = {0.3f, 0.6f, 0.9f};
// Room kept from a swinging log, now and a moment on.
constexpr float kSweepMargin = 0.3f;
// The leading zero yields the present position too; the enemy snake's list has none because its
// head is added separately.
constexpr float kSwingLookAhead[] = {0.f, 0.25f, 0.5f};

bool shown(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->isDestroyed();
}

// An object without a CrushScript is never alive by this test, and a disabled script counts as
// gone even before isHit is set.
bool crowdAlive(const GameObject& o) {
    const CrushScript* crush = o.GetComponent<CrushScript>();
    return crush && crush->enabled() && !crush->isHit;
}

} // namespace

bool ActorTactics::victoryStarted() {
    const BossLevelBehaviour* level = BossLevelBehaviour::instance.get();
    return level && level->isVictory;
}

void ActorTactics::addTargets(std::vector<GameObject*>& members) {
    const GameManager* gm = GameManager::Instance.get();
    if (const BossLevelBehaviour* level = BossLevelBehaviour::instance.get()) {
        const GameObject* holder = level->minionsHolder.get();
        if (shown(holder)) {
            for (GameObject* minion : holder->children()) {
                if (shown(minion) && crowdAlive(*minion)) {
                    members.push_back(minion);
                }
            }
        }
    }
    if (const BossPredictedFight* fight = BossPredictedFight::instance.get()) {
        GameObject& boss = fight->gameObject();
        // The boss needs a manager with isBossEnabled set, so without a manager the minions can
        // still be listed but the boss cannot.
        if (gm && gm->isBossEnabled && shown(&boss) && crowdAlive(boss)) {
            members.push_back(&boss);
        }
    }
    static platform::ComponentScan<CageCrush> cages;
    for (const auto& [o, cage] : cages.found()) {
        // Cages that are not gifts are left out here, although coilOnly and standingTarget accept
        // any cage.
        if (cage->isGift && !cage->isOpened && shown(o)) {
            members.push_back(o);
        }
    }
}

bool ActorTactics::coilOnly(const GameObject& target) {
    if (const CrushScript* crush = target.GetComponent<CrushScript>()) {
        // When a CrushScript is present, isBoss alone decides. An ordinary giant therefore gives
        // false here, and Autopilot::isGiant tests its isGiant flag itself.
        return crush->isBoss;
    }
    return target.GetComponent<CageCrush>() || target.GetComponent<BossCrushScript>();
}

bool ActorTactics::standingTarget(const GameObject& target) {
    if (const CageCrush* cage = target.GetComponent<CageCrush>()) {
        // Autopilot::alive asks this only for members without a CrushScript; an object with
        // neither component below is reported as not standing.
        return !cage->isOpened;
    }
    if (const BossCrushScript* totem = target.GetComponent<BossCrushScript>()) {
        return !totem->isHit;
    }
    return false;
}

// The autopilot takes 0.6 of this distance as the upper limit for its coil before allowing for the
// target's size: its fallback of 2 gives 1.2.
float ActorTactics::closingDistance(const GameObject& target, float otherwise) {
    if (const CageCrush* cage = target.GetComponent<CageCrush>()) {
        return cage->minDistToEnableBoolCheck;
    }
    if (const BossCrushScript* totem = target.GetComponent<BossCrushScript>()) {
        return totem->minDistToEnableBoolCheck;
    }
    return otherwise;
}

void ActorTactics::addObstacles(std::vector<glm::vec3>& out) {
    for (GameObject* marker : platform::FindGameObjectsWithTag(GameTags::PredictedPos)) {
        if (shown(marker)) {
            // The vector is a packed circle, not a point: y holds world z and z holds the radius,
            // which is how Autopilot::gatherObstacles unpacks it.
            out.emplace_back(marker->position().x, marker->position().z, kMarkerRadius);
        }
    }
    if (const EnemySnake* enemy = EnemySnake::instance.get();
        enemy && shown(&enemy->gameObject())) {
        const GameObject& head = enemy->gameObject();
        const glm::vec3 at = head.position();
        out.emplace_back(at.x, at.z, kEnemyHeadRadius);
        if (const GameObject* centre = enemy->target.get()) {
            const glm::vec3 c = centre->position();
            for (float ahead : kEnemyLookAhead) {
                // The head's offset from the centre is turned about the vertical axis, which keeps
                // its distance. At a rotateSpeed of 100 degrees a second, 0.9 s ahead is a 90
                // degree turn, taking an offset of (2, 0, 0) to (0, 0, -2).
                const glm::quat turn =
                    glm::angleAxis(glm::radians(enemy->rotateSpeed * ahead), glm::vec3(0, 1, 0));
                const glm::vec3 p = c + turn * (at - c);
                out.emplace_back(p.x, p.z, kEnemyHeadRadius);
            }
        }
    }
    for (GameObject* hazard : platform::FindGameObjectsWithTag(GameTags::Enemy)) {
        // Enemy objects that do not swing can be skipped, since the autopilot already adds every
        // visible one at its current position.
        const PingPong* swing = shown(hazard) ? hazard->GetComponent<PingPong>() : nullptr;
        if (!swing) {
            continue;
        }
        float size = 0.6f;
        if (const platform::Collider* c = hazard->GetComponent<platform::Collider>()) {
            // The larger horizontal extent is used because the log becomes a circle: extents of
            // 1.2 and 0.2 give a radius of 1.2, or 1.5 with the margin. Without a collider 0.6
            // stands.
            size = std::max(c->bounds().extents.x, c->bounds().extents.z);
        }
        // Where the log is and where it swings to next.
        const float now = platform::Time::time();
        for (float ahead : kSwingLookAhead) {
            // The sine runs around pos along axis, and frequency is in radians per second. With
            // magnitude 3, frequency 2 and now at 0, the 0.5 s entry gives 3 * sin(1), about 2.5
            // along the axis.
            const glm::vec3 p = swing->pos + swing->axis * swing->magnitude *
                                                 std::sin((now + ahead) * swing->frequency);
            out.emplace_back(p.x, p.z, size + kSweepMargin);
        }
    }
}

GameObject* ActorTactics::pickup(const glm::vec2& head) {
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    static platform::ComponentScan<GiftInterstitial> gifts;
    for (const auto& entry : gifts.found()) {
        GameObject* o = entry.first;
        if (!shown(o)) {
            continue;
        }
        // Height is ignored, and head.y is compared with world z. The strict comparison below
        // keeps the first of two equally near gifts, and with none shown the result stays null.
        const float d = glm::length(glm::vec2(o->position().x, o->position().z) - head);
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

} // namespace app
