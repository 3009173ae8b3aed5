#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// A swinging obstacle: swings along its right axis about a centre that sinks at a steady speed.
class PingPong : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<PingPong>& t);

    float frequency = 10.f; // radians per second of game time
    float magnitude = 1.f;
    float speed = 1.f; // units per second
    glm::vec3 pos{0.f};
    glm::vec3 axis{0.f};

    void Start() override;
    void Update() override;
};
