#include "app/StageTactic.hpp"

#include "actors/DiamondScript.hpp"
#include "actors/LadderScript.hpp"
#include "actors/ladderAutoScript.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/ComponentScan.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputSystem.hpp"
#include "snake/SnakeMovement.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

namespace app {

namespace {

using platform::GameObject;

// A tap every so often keeps the meter rising (it falls back after 0.2 s without one).
constexpr double kTapEvery = 0.1;
// The head counts as up on a pole's deck when this far above where it started.
constexpr float kUpOnDeck = 1.5f;

glm::vec2 flat(const glm::vec3& v) {
    return {v.x, v.z};
}

bool empty(const platform::Ref<GameObject>& holder) {
    const GameObject* h = holder.get();
    return !h || h->childCount() == 0;
}

// Keeps only the members that stand under `holder`.
void keepUnder(std::vector<GameObject*>& members, const GameObject* holder) {
    std::erase_if(members, [holder](const GameObject* m) { return m->parent() != holder; });
}

template <class T> T* firstInScene() {
    static platform::ComponentScan<T> scan;
    for (const auto& [o, c] : scan.found()) {
        if (!o->isDestroyed() && o->activeInHierarchy()) {
            return c;
        }
    }
    return nullptr;
}

} // namespace

StageTactic::Move StageTactic::decide(platform::InputSystem& input, double time,
                                      const GameManager& gm, const SnakeMovement& snake,
                                      const glm::vec2& head, std::vector<GameObject*>& members,
                                      glm::vec2& wanted, float& reach) {
    const DiamondScript* end = DiamondScript::instance.get();
    const LadderScript* pole = LadderScript::instance.get();

    // The squeeze: tap, as a player hammers the screen.
    if (end && (end->isCrushObject || end->isStoppedByFigure)) {
        input.injectJoystick(0.f, 0.f);
        if (end->isCrushObject && time - lastTap_ >= kTapEvery) {
            input.injectTap(0.5f, 0.55f);
            lastTap_ = time;
        }
        return Move::Handled;
    }
    // Carried: round a pole, along a ladder or a finish ride.
    const bool circling = gm.isLadderRotation || (end && end->isRotating);
    if (gm.iscontrollsDisabled || circling || gm.stopSnake) {
        if (gm.iscontrollsDisabled) {
            rodeLadder_ = true;
        }
        input.injectJoystick(0.f, 0.f);
        return Move::Handled;
    }

    const float headY = snake.gameObject().position().y;

    // Gates: only the group before the next bridge can be reached.
    if (gm.isFinishLineEnabled && !gm.gateList.empty() && !empty(gm.gateList.front())) {
        keepUnder(members, gm.gateList.front().get());
        return Move::Free;
    }

    // A stretch below a climbing pole or behind an automatic ladder comes first.
    const ladderAutoScript* ladder = firstInScene<ladderAutoScript>();
    if ((pole || ladder) && !empty(gm._firstSessionHolder)) {
        keepUnder(members, gm._firstSessionHolder.get());
        return Move::Free;
    }
    if (pole && pole->_isEnabled && !pole->isRotating && headY < kUpOnDeck &&
        !gm.isLadderRotation) {
        members.clear();
        wanted = flat(pole->gameObject().position()) - head;
        reach = glm::length(wanted);
        return Move::Goal;
    }
    if (ladder && !rodeLadder_ && ladder->Unlocked()) {
        members.clear();
        wanted = flat(ladder->gameObject().position()) - head;
        reach = glm::length(wanted);
        return Move::Goal;
    }

    const bool targetsGone = empty(gm.targetHolder);
    if (!targetsGone) {
        return Move::Free;
    }
    // The finish line, once the last group is gone.
    if (gm.isFinishLineEnabled) {
        if (const GameObject* finish = platform::FindWithTag(GameTags::Finish)) {
            wanted = flat(finish->position()) - head;
            reach = glm::length(wanted) + 1.f;
            return Move::Goal;
        }
    }
    // The finish pole.
    if (gm.isDiammondCollect && end && end->_isEnabled) {
        if (const GameObject* stand = end->diamondStand.get()) {
            wanted = flat(stand->position()) - head;
            reach = glm::length(wanted);
            return Move::Goal;
        }
    }
    return Move::Free;
}

} // namespace app
