/*
 * Lets the head eat a food item: a touch spawns the eating effect and grows the snake through the
 * manager, and the item is destroyed even without a manager.
 */
#include "snake/FoodScript.hpp"

#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(FoodScript)

void FoodScript::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::Head)) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        platform::Instantiate(gm->foodEatPrefab, gameObject().position());
        gm->SnakeSizeIncreaseByFood();
    }
    platform::Destroy(gameObject());
}
