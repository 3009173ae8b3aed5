/*
 * Keeps the rules in one list built on first use, so static initialisers can add to it, and runs
 * them in the order added.
 */
#include "platform/content/PlanRules.hpp"

namespace platform::content {

namespace {

std::vector<PlanRules::Rule>& rules() {
    static std::vector<PlanRules::Rule> list;
    return list;
}

} // namespace

bool PlanRules::add(Rule rule) {
    rules().push_back(std::move(rule));
    return true;
}

void PlanRules::run(const ScenePlan& plan, std::vector<PlanRuleFault>& faults) {
    for (const Rule& rule : rules()) {
        rule(plan, faults);
    }
}

} // namespace platform::content
