#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

class ShrinkCheck;

// A body segment: follows the object ahead of it at the joint distance, collapses into it when
// hit, is pulled towards a shrink point, and takes hazard hits for the whole body.
class FollowObject : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FollowObject>& t);

    platform::Ref<platform::GameObject> target;
    float _smoothTime = 0.05f;
    glm::vec3 _velocity{0.f};
    bool isClimbing = false;
    bool isHitByBlock = false;

    platform::Routine DisableShrink(float seconds);
    void EnablingResistance();

    // The critically damped approach used by the follow movement (a fixed form of the usual
    // smooth-damp): moves `current` towards `goal` with smoothing time `smoothTime`, speed cap
    // `maxSpeed` and frame time `dt`, carrying `velocity` between calls.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& goal,
                                glm::vec3& velocity, float smoothTime, float maxSpeed, float dt);

    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;

private:
    // The shrink mark on the segment's first child, looked up again only when the engine's
    // objects or components have changed (the structure version it was found at).
    ShrinkCheck* mark();
    ShrinkCheck* mark_ = nullptr;
    std::uint64_t markVersion_ = 0;
};
