#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// The spiral stairs of a climbing pole or a finish pole: while they are shown (the snake has
// taken hold of the pole), they carry the snake head up to the pole's top at a steady rate,
// as the circling takes it round.
class ClimbStairs : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<ClimbStairs>& t);

    float riseSpeed = 1.2f; // units a second
    float topHeight = 3.f;  // world height the head is carried to

    void Update() override;
};
