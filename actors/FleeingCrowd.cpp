/*
 * Maintains the level's list of fleeing members and picks a random one to show a face. Enter and
 * Leave edit the list in GameManager directly, while Awake ties Step and Emoji to two of the
 * level's events, so a face comes when the timer runs out or when one is asked for. The list,
 * timer and chosen index all live in GameManager.
 */
#include "actors/FleeingCrowd.hpp"

#include "actors/CrushScript.hpp"
#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(FleeingCrowd)

namespace {
constexpr float kSadFaceInterval = 3.f;
} // namespace

void FleeingCrowd::Reflect(platform::TypeBuilder<FleeingCrowd>& /*t*/) {}

void FleeingCrowd::Enter(platform::GameObject& member) {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->enemies.emplace_back(&member);
    }
}

void FleeingCrowd::Leave(const platform::GameObject& member) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        return;
    }
    auto& list = gm->enemies;
    // Entries are references, so the member is found by its address. One entry goes per call, and
    // a member that is not listed changes nothing.
    auto it = std::find_if(list.begin(), list.end(),
                           [&member](const auto& entry) { return entry.get() == &member; });
    if (it != list.end()) {
        list.erase(it);
    }
}

void FleeingCrowd::Awake() {
    _level.open([this](GameManager& gm) {
        // Both handlers capture the manager by reference, so these subscriptions must end before
        // it does.
        _level.hold(gm.events.sadFacesStep.subscribe([&gm] { Step(gm); }));
        _level.hold(gm.events.emojiAsked.subscribe([&gm] { Emoji(gm); }));
    });
}

// The timer runs on below zero while nobody flees, so the first face shows in the first frame
// somebody does.
void FleeingCrowd::Step(GameManager& gm) {
    gm._emojiTimer -= platform::Time::deltaTime();
    if (gm._emojiTimer <= 0.f && !gm.enemies.empty()) {
        Emoji(gm);
        // The timer is set, not added to: after a long wait at -20 the next face is still 3
        // seconds away, with no burst to catch up.
        gm._emojiTimer = kSadFaceInterval;
    }
}

void FleeingCrowd::Emoji(GameManager& gm) {
    const auto& list = gm.enemies;
    gm.enemyIndex = platform::Random::Range(0, static_cast<int>(list.size()));
    // Step tests for an empty list but the emojiAsked path does not, so an empty list ends here,
    // before anything is indexed.
    if (gm.enemyIndex < 0 || static_cast<std::size_t>(gm.enemyIndex) >= list.size()) {
        return;
    }
    // A listed member that has gone since is skipped.
    if (platform::GameObject* enemy = list[static_cast<std::size_t>(gm.enemyIndex)].get()) {
        if (auto* member = enemy->GetComponent<CrushScript>()) {
            member->SpawnSmilie();
        }
    }
}
