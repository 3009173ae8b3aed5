#pragma once

#include "platform/content/PlanRules.hpp"

#include <vector>

namespace platform::content {
class ScenePlan;
}

// What a scene must give the staged pieces beyond their fields' types, checked when the scene
// is compiled (so `coil check` reports it and the scene is never built half-working): a
// waypoint path needs a holder with at least one point, an automatic ladder a door parent whose
// every child has an animation controller and a ride to switch on, and a giant figure its rig
// (the squeezable mesh on a parent with an animation controller) and its coiled snake.
class StageContentRules {
public:
    static void Check(const platform::content::ScenePlan& plan,
                      std::vector<platform::content::PlanRuleFault>& faults);
};
