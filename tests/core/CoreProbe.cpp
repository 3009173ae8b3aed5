/*
 * Records what the engine does to a probe and then hands over to the test's own action. The step
 * hooks raise their counter and read the delta time before the action runs, so an action sees the
 * current step already counted. Journal and mute flag are shared by all probes, and muting stops
 * the actions but not the notes or counters.
 */
#include "tests/core/CoreProbe.hpp"

#include "platform/core/Time.hpp"

namespace coretest {

void CoreProbe::Reflect(platform::TypeBuilder<CoreProbe>& t) {
    // Invoke finds methods by these names; one left out here is reported as unknown.
    t.field("label", &CoreProbe::label)
        .method("Alpha", &CoreProbe::Alpha)
        .method("Beta", &CoreProbe::Beta)
        .method("Call", &CoreProbe::Call);
}

std::vector<std::string>& CoreProbe::journal() {
    static std::vector<std::string> lines;
    return lines;
}

bool& CoreProbe::muted() {
    static bool flag = false;
    return flag;
}

void CoreProbe::Update() {
    ++updates;
    lastDeltaTime = platform::Time::deltaTime();
    if (traceSteps) {
        note("Update");
    }
    if (onUpdate && !muted()) {
        onUpdate(*this);
    }
}

void CoreProbe::LateUpdate() {
    ++lateUpdates;
    if (traceSteps) {
        note("LateUpdate");
    }
    if (onLateUpdate && !muted()) {
        onLateUpdate(*this);
    }
}

void CoreProbe::FixedUpdate() {
    ++fixedUpdates;
    fixedDeltaTimeSeen = platform::Time::deltaTime();
    if (traceSteps) {
        note("FixedUpdate");
    }
    if (onFixedUpdate && !muted()) {
        onFixedUpdate(*this);
    }
}

void CoreProbe::OnTriggerEnter(platform::GameObject& other) {
    note("OnTriggerEnter");
    if (onTrigger && !muted()) {
        onTrigger(*this, other);
    }
}

} // namespace coretest

using coretest::CoreProbe;
COIL_REGISTER_COMPONENT(CoreProbe)
