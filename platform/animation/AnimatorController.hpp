#pragma once

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Asset.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The state graph an Animator runs: named parameters, states that play clips, and the
// transitions between them. Shared by every animator that uses it; each animator keeps its
// own parameter values and current state. Built from content, or in code:
//
//   AnimatorController c("Crowd");
//   c.addBool("Run").addTrigger("throw");
//   c.addState("Idle", &idle);
//   c.addState("Run", &run);
//   c.addState("Throw", &throwClip);
//   c.addTransition("Idle", "Run").ifTrue("Run");
//   c.addTransition(AnimatorController::kAnyState, "Throw").ifTrigger("throw");
//   c.addTransition("Throw", "Idle").exitAt(1.f);
//
// Edit it before animators use it: an animator reads the graph once, when it first runs.
class AnimatorController : public Asset {
public:
    static constexpr const char* kKind = "animator";
    // The `from` of transitions that leave any state.
    static constexpr const char* kAnyState = "any";

    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float defaultFloat = 0.f;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    enum class ConditionMode {
        If,      // bool true, or trigger set
        IfNot,   // bool false
        Greater, // float (or int) above the threshold
        Less,    // float (or int) below the threshold
        Equals,  // int equal to the threshold
        NotEqual // int other than the threshold
    };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.f;
    };

    struct State {
        std::string name;
        AnimationClip* clip = nullptr;
        float speed = 1.f;
        std::optional<bool> loop; // unset: as the clip says

        bool loops() const { return loop.value_or(clip && clip->loop); }
        float length() const { return clip ? clip->playLength() : 1.f; }
    };

    struct Transition {
        std::string from; // a state's name, or kAnyState
        std::string to;
        std::vector<Condition> conditions; // all must hold
        // With an exit time the transition waits for the state's normalised time to reach it
        // (1 = the end of the clip; on a looping state, again in every later cycle).
        bool hasExitTime = false;
        float exitTime = 1.f;
        // Kept for content; the switch is immediate (there is no blending).
        float duration = 0.f;
        // A transition from any state may restart the state it leads to.
        bool canTransitionToSelf = true;

        Transition& ifTrue(std::string parameter);
        Transition& ifFalse(std::string parameter);
        Transition& ifTrigger(std::string parameter);
        Transition& greater(std::string parameter, float threshold);
        Transition& less(std::string parameter, float threshold);
        Transition& equals(std::string parameter, int value);
        Transition& notEqual(std::string parameter, int value);
        Transition& exitAt(float normalizedTime);
    };

    explicit AnimatorController(std::string name);
    const char* kind() const override { return kKind; }

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions; // tried in this order
    std::string defaultState;            // empty: the first state

    AnimatorController& addBool(std::string name, bool value = false);
    AnimatorController& addTrigger(std::string name);
    AnimatorController& addFloat(std::string name, float value = 0.f);
    AnimatorController& addInt(std::string name, int value = 0);
    State& addState(std::string name, AnimationClip* clip, float speed = 1.f);
    Transition& addTransition(std::string from, std::string to);

    // Indices, or -1.
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    int defaultStateIndex() const;

    // The graph with its names looked up once, for animators that follow it every frame:
    // per transition, its states and the parameters of its conditions as indices (-1 for a
    // name that is not there); per state, the first state of the same name (transitions name
    // states, so a transition from a name leaves every state of that name). Built again when
    // states, parameters, transitions or conditions are added.
    struct Resolved {
        struct Transition {
            bool fromAny = false;
            int from = -1;
            int to = -1;
            std::vector<int> parameters; // one per condition
        };
        std::vector<Transition> transitions;
        std::vector<int> stateClass;
        // Per state, the transitions that can leave it in the order they are tried: those from
        // any state, then the state's own, each in listed order.
        std::vector<std::vector<std::size_t>> tried;
    };
    const Resolved& resolved() const;

    // Clips written inside the controller's own content entry; it owns them.
    AnimationClip& adoptClip(std::unique_ptr<AnimationClip> clip);

private:
    Parameter& addParameter(std::string name, ParameterType type);

    std::vector<std::unique_ptr<AnimationClip>> ownedClips_;
    mutable Resolved resolved_;
    // What the resolved graph was built for: parameter and state counts, then the condition
    // count of each transition.
    mutable std::vector<std::size_t> resolvedShape_;
};

} // namespace platform
