#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace rendertest {

// Keeps the render demo alive: turns its object, bobs it up and down, sweeps it sideways, and
// pulses the blend shape of a skinned mesh on the same object. Game time only.
class DemoMotion : public platform::Component {
public:
    glm::vec3 spin{0.f, 45.f, 0.f}; // degrees per second about each axis
    float bobHeight = 0.f;
    float sweep = 0.f; // sideways half-width, world units
    float period = 3.f;
    float blendPulse = 0.f; // peak weight of blend shape 0

    static void Reflect(platform::TypeBuilder<DemoMotion>& t);

    void Start() override;
    void Update() override;

private:
    glm::vec3 origin_{0.f};
    float time_ = 0.f;
};

} // namespace rendertest
