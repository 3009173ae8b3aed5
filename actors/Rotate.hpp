#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

// A spinning object: turns in its own space every frame.
class Rotate : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Rotate>& t);

    float rotSpeed = 1.f;
    // Degrees per second per unit of rotSpeed about each of its own axes.
    glm::vec3 direction{0.f, 90.f, 0.f};

    void Update() override;
};
