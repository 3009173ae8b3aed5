#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::content {

class ScenePlan;

// A fault that a content rule found in a compiled scene: the object (its index in the plan),
// the field ("Component.field") and what was expected of it.
struct PlanRuleFault {
    int object = -1;
    std::string field;
    std::string expected;
};

// Rules about a whole scene that the field types alone cannot tell (a list that must not be
// empty, a referenced object that must have children of a kind). Game code adds them at start-up;
// every scene is checked against all of them once it has compiled, and a scene with a fault is
// reported like any other and never built.
class PlanRules {
public:
    using Rule = std::function<void(const ScenePlan& plan, std::vector<PlanRuleFault>& faults)>;

    // Returns true, so that a rule can be added by a static initialiser.
    static bool add(Rule rule);
    static void run(const ScenePlan& plan, std::vector<PlanRuleFault>& faults);
};

} // namespace platform::content
