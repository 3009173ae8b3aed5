/*
 * Checks a scene plan for the links that certain level objects need, and reports each broken one
 * with the object's index, the field and what belongs there. Check is registered during static
 * initialisation and makes one pass over the objects, after reading from the GameManager component
 * whether this is a giant crush level. The helpers find components and fields by name and answer
 * null, -1 or false when there is none, so an absent field counts like an empty one.
 */
#include "actors/StageContentRules.hpp"

#include "platform/content/ScenePlan.hpp"

#include <string_view>

namespace {

using platform::content::PlanComponent;
using platform::content::PlanObject;
using platform::content::PlanRuleFault;
using platform::content::ScenePlan;

// Returns the first component of that type; the pointer leads into the plan and is good only while
// the plan's components stay in place.
const PlanComponent* componentOf(const PlanObject& o, std::string_view type) {
    for (const PlanComponent& c : o.components) {
        if (c.type && c.type->name == type) {
            return &c;
        }
    }
    return nullptr;
}

// The object a reference field points at, or -1 when it is left empty.
int referenced(const PlanComponent& c, std::string_view field) {
    // The index is returned unchecked, so it has to pass valid before it is used on plan.objects.
    for (const auto& f : c.fields) {
        if (f.info && f.info->name == field) {
            return f.value.none ? -1 : f.value.object;
        }
    }
    return -1;
}

bool flag(const PlanComponent& c, std::string_view field) {
    for (const auto& f : c.fields) {
        if (f.info && f.info->name == field) {
            return f.value.b;
        }
    }
    return false;
}

// The first object with a GameManager decides; a plan without one counts as an ordinary level.
bool giantCrushLevel(const ScenePlan& plan) {
    for (const PlanObject& o : plan.objects) {
        if (const PlanComponent* gm = componentOf(o, "GameManager")) {
            return flag(*gm, "isGiantCrush");
        }
    }
    return false;
}

// An empty reference arrives as -1 and fails the first test, so it is treated like an index past
// the end.
bool valid(const ScenePlan& plan, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < plan.objects.size();
}

// Exists for its initialiser, which adds the rule before main code asks for it by name; nothing
// reads the value.
[[maybe_unused]] const bool kRegistered =
    platform::content::PlanRules::add(StageContentRules::Check);

} // namespace

void StageContentRules::Check(const ScenePlan& plan, std::vector<PlanRuleFault>& faults) {
    const bool giantCrush = giantCrushLevel(plan);
    for (std::size_t i = 0; i < plan.objects.size(); ++i) {
        const PlanObject& o = plan.objects[i];
        const int self = static_cast<int>(i);

        if (const PlanComponent* path = componentOf(o, "WayPoint")) {
            const int holder = referenced(*path, "waypointHolder");
            // The order matters: the children may only be looked at once the index is known to be
            // valid.
            if (!valid(plan, holder) || plan.objects[holder].children.empty()) {
                faults.push_back({self, "WayPoint.waypointHolder",
                                  "a holder with at least one point among its children"});
            }
        }

        if (const PlanComponent* ladder = componentOf(o, "ladderAutoScript")) {
            const int doors = referenced(*ladder, "animParent");
            bool ok = valid(plan, doors) && !plan.objects[doors].children.empty();
            if (ok) {
                for (int door : plan.objects[doors].children) {
                    // One door without an Animator fails the whole set, and `ok` cannot turn true
                    // again, so a ladder gets a single fault here however many doors lack one.
                    ok = ok && componentOf(plan.objects[door], "Animator") != nullptr;
                }
            }
            if (!ok) {
                faults.push_back({self, "ladderAutoScript.animParent",
                                  "the parent of the doors, each child with an Animator"});
            }
            const int ride = referenced(*ladder, "wP");
            if (!valid(plan, ride)) {
                faults.push_back({self, "ladderAutoScript.wP", "the ladder's WayPoint ride"});
            }
        }

        // These links are required only in giant crush levels; elsewhere they may stay empty.
        if (const PlanComponent* end = componentOf(o, "DiamondScript"); end && giantCrush) {
            const int mesh = referenced(*end, "renderer");
            // The Animator must sit on the mesh's direct parent, not further up. A missing mesh
            // gives -1, which fails the next test, so both cases end in the same fault.
            const int rig = valid(plan, mesh) ? plan.objects[mesh].parent : -1;
            if (!valid(plan, rig) || !componentOf(plan.objects[rig], "Animator")) {
                faults.push_back({self, "DiamondScript.renderer",
                                  "the figure's SkinnedMeshRenderer, on a child of the object "
                                  "with its Animator"});
            }
            // Tested on its own, so one object can receive both this fault and the one above.
            if (!valid(plan, referenced(*end, "snakeAnimatedPrefab"))) {
                faults.push_back(
                    {self, "DiamondScript.snakeAnimatedPrefab", "the coiled snake model"});
            }
        }
    }
}
