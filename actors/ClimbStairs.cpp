/*
 * Lifts the head by a small step each frame until it is at topHeight, and leaves it alone when it
 * is missing, inactive or already that high.
 */
#include "actors/ClimbStairs.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(ClimbStairs)

void ClimbStairs::Reflect(platform::TypeBuilder<ClimbStairs>& t) {
    t.field("riseSpeed", &ClimbStairs::riseSpeed).field("topHeight", &ClimbStairs::topHeight);
}

void ClimbStairs::Update() {
    GameManager* gm = GameManager::Instance.get();
    platform::GameObject* head = gm ? gm->snakeHead.get() : nullptr;
    if (!head || !head->activeInHierarchy()) {
        return;
    }
    glm::vec3 at = head->position();
    if (at.y >= topHeight) {
        return;
    }
    // The cap stops the last step from overshooting; from height 0 the defaults take 3 / 1.2 = 2.5
    // seconds.
    at.y = std::min(topHeight, at.y + riseSpeed * platform::Time::deltaTime());
    head->setPosition(at);
}
