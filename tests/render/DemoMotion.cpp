/*
 * Moves an object from game time: Start remembers its resting position, and Update adds up the
 * frame times and derives the offsets from the total. The offsets are set from that position, not
 * added to the last one, so they cannot drift, while the spin is applied in steps.
 */
#include "tests/render/DemoMotion.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace rendertest {

using namespace platform;

COIL_REGISTER_COMPONENT(DemoMotion)

void DemoMotion::Reflect(TypeBuilder<DemoMotion>& t) {
    t.field("spin", &DemoMotion::spin)
        .field("bobHeight", &DemoMotion::bobHeight)
        .field("sweep", &DemoMotion::sweep)
        .field("period", &DemoMotion::period)
        .field("blendPulse", &DemoMotion::blendPulse);
}

void DemoMotion::Start() {
    origin_ = gameObject().localPosition();
}

void DemoMotion::Update() {
    float dt = Time::deltaTime();
    time_ += dt;
    GameObject& o = gameObject();
    if (spin != glm::vec3(0.f)) {
        o.Rotate(spin * dt);
    }
    // A period of zero or less holds the phase at 0 and avoids the division. With 3 s, the sweep
    // peaks at 0.75 s, when the bob is back at 0.
    float phase = period > 0.f ? time_ / period * glm::two_pi<float>() : 0.f;
    if (bobHeight != 0.f || sweep != 0.f) {
        o.setLocalPosition(origin_ + glm::vec3(std::sin(phase) * sweep,
                                               std::fabs(std::sin(phase * 2.f)) * bobHeight, 0.f));
    }
    if (blendPulse > 0.f) {
        if (auto* skinned = o.GetComponent<SkinnedMeshRenderer>()) {
            // Runs from 0 at the start of a period to blendPulse at its half and back.
            skinned->SetBlendShapeWeight(0, (0.5f - 0.5f * std::cos(phase)) * blendPulse);
        }
    }
}

} // namespace rendertest
