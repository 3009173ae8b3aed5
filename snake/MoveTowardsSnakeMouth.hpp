#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// On everything the suction zone can draw in: people, gold and diamonds.
class MoveTowardsSnakeMouth : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<MoveTowardsSnakeMouth>& t);
    static inline const char* Eat = "Eat";

    bool isMoving = false;
    glm::vec3 _newScale{0.75f, 0.75f, 0.75f};
    bool _isAnim = false;

    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;
};
