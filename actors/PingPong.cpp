/*
 * Swings the object on a sine along the right axis it had at Start, about a centre that sinks.
 * Each position is computed afresh from `pos`, so the swing never adds up into drift.
 */
#include "actors/PingPong.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <cmath>

COIL_REGISTER_COMPONENT(PingPong)

void PingPong::Reflect(platform::TypeBuilder<PingPong>& t) {
    t.field("frequency", &PingPong::frequency)
        .field("magnitude", &PingPong::magnitude)
        .field("speed", &PingPong::speed)
        .field("pos", &PingPong::pos)
        .field("axis", &PingPong::axis);
}

void PingPong::Start() {
    pos = gameObject().position();
    axis = gameObject().right();
}

void PingPong::Update() {
    pos.y -= speed * platform::Time::deltaTime();
    // The phase comes from game time, not from Start, so objects of equal frequency swing
    // together.
    const float swing = std::sin(platform::Time::time() * frequency);
    gameObject().setPosition(pos + axis * magnitude * swing);
}
