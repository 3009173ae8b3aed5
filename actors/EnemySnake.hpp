#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// The head of an enemy snake: circles a point of the level. Its segments (EnemySnakeFollow)
// read their tuning here, so a level holds one enemy snake at most.
class EnemySnake : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<EnemySnake>& t);
    static inline platform::Ref<EnemySnake> instance;

    float rotateSpeed = 90.f; // degrees per second
    platform::Ref<platform::GameObject> target;
    float followSpeed = 4.f;
    float minDistanceBtwPoints = 0.4f;

    void Awake() override;
    void Update() override;
};
