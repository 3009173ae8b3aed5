/*
 * Pulses a reward item from Start on; a touch by the head plays the chest sound, spawns the eating
 * effect, pays the diamonds and removes the item.
 */
#include "snake/RewardFood.hpp"

#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/tween/Tween.hpp"
#include "screens/AudioManager.hpp"

COIL_REGISTER_COMPONENT(RewardFood)

void RewardFood::Start() {
    // A loop count of -1 repeats the punch without end, with every second pass played backwards.
    platform::Tween::PunchScale(gameObject(), glm::vec3(0.1f), 1.f, 1, 1.f)
        .SetLoops(-1, platform::LoopType::Yoyo);
}

void RewardFood::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::Head)) {
        return;
    }
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->ChestBox();
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        platform::Instantiate(gm->foodEatPrefab, gameObject().position());
        gm->CurrentLevelDiamond(gm->CurrentLevelDiamond() + 5);
    }
    platform::Destroy(gameObject());
}
