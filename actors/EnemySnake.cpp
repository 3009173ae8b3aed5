#include "actors/EnemySnake.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

COIL_REGISTER_COMPONENT(EnemySnake)

void EnemySnake::Reflect(platform::TypeBuilder<EnemySnake>& t) {
    t.field("rotateSpeed", &EnemySnake::rotateSpeed)
        .field("target", &EnemySnake::target)
        .required()
        .field("followSpeed", &EnemySnake::followSpeed)
        .field("minDistanceBtwPoints", &EnemySnake::minDistanceBtwPoints);
}

void EnemySnake::Awake() {
    instance = this;
}

void EnemySnake::Update() {
    const platform::GameObject* centre = target.get();
    // The smoothed frame time keeps its last value while the game is paused; a paused game
    // must not move the snake on (it could run into the head while the player cannot steer).
    if (!centre || platform::Time::deltaTime() <= 0.f) {
        return;
    }
    platform::GameObject& self = gameObject();
    const glm::vec3 axis = self.up();
    if (glm::dot(axis, axis) < 1e-12f) {
        return;
    }
    const float degrees = rotateSpeed * platform::Time::smoothDeltaTime();
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    const glm::vec3 point = centre->position();
    self.setPositionAndRotation(point + turn * (self.position() - point),
                                glm::normalize(turn * self.rotation()));
}
