/*
 * Builds the state graph by name and turns it into indices for the animators that follow it. The
 * add calls only append, so transitions may name states and parameters that are added later. The
 * names are looked up when an animator first asks for the resolved graph, which is then shared and
 * rebuilt once the counts it was made for no longer match.
 */
#include "platform/animation/AnimatorController.hpp"

namespace platform {

namespace {
using Transition = AnimatorController::Transition;
using Mode = AnimatorController::ConditionMode;

// The parameter's name is not checked here. One that matches nothing resolves to -1, and the
// animator then treats the condition as failed.
Transition& addCondition(Transition& t, std::string parameter, Mode mode, float threshold) {
    t.conditions.push_back({std::move(parameter), mode, threshold});
    return t;
}
} // namespace

Transition& Transition::ifTrue(std::string parameter) {
    return addCondition(*this, std::move(parameter), Mode::If, 0.f);
}
Transition& Transition::ifFalse(std::string parameter) {
    return addCondition(*this, std::move(parameter), Mode::IfNot, 0.f);
}
// Stores the same condition as ifTrue; the reset on use comes from the parameter's own type, not
// from this call.
Transition& Transition::ifTrigger(std::string parameter) {
    return addCondition(*this, std::move(parameter), Mode::If, 0.f);
}
Transition& Transition::greater(std::string parameter, float threshold) {
    return addCondition(*this, std::move(parameter), Mode::Greater, threshold);
}
Transition& Transition::less(std::string parameter, float threshold) {
    return addCondition(*this, std::move(parameter), Mode::Less, threshold);
}
// The value is kept as a float, which holds whole numbers exactly up to 16,777,216 in size.
Transition& Transition::equals(std::string parameter, int value) {
    return addCondition(*this, std::move(parameter), Mode::Equals, static_cast<float>(value));
}
Transition& Transition::notEqual(std::string parameter, int value) {
    return addCondition(*this, std::move(parameter), Mode::NotEqual, static_cast<float>(value));
}
Transition& Transition::exitAt(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorController::AnimatorController(std::string name) : Asset(std::move(name)) {}

// The reference points into the vector and is good only until the next parameter is added, so
// callers set the default straight away.
AnimatorController::Parameter& AnimatorController::addParameter(std::string name,
                                                                ParameterType type) {
    Parameter& p = parameters.emplace_back();
    p.name = std::move(name);
    p.type = type;
    return p;
}

AnimatorController& AnimatorController::addBool(std::string name, bool value) {
    addParameter(std::move(name), ParameterType::Bool).defaultBool = value;
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    addParameter(std::move(name), ParameterType::Trigger);
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float value) {
    addParameter(std::move(name), ParameterType::Float).defaultFloat = value;
    return *this;
}

AnimatorController& AnimatorController::addInt(std::string name, int value) {
    addParameter(std::move(name), ParameterType::Int).defaultInt = value;
    return *this;
}

AnimatorController::State& AnimatorController::addState(std::string name, AnimationClip* clip,
                                                        float speed) {
    State s;
    s.name = std::move(name);
    s.clip = clip;
    s.speed = speed;
    // Growing the vector may move the states, so a returned reference should not be kept across
    // another addState. The same goes for addTransition.
    states.push_back(std::move(s));
    return states.back();
}

Transition& AnimatorController::addTransition(std::string from, std::string to) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// With duplicate names the first one wins.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::defaultStateIndex() const {
    if (states.empty()) {
        return -1;
    }
    const int i = defaultState.empty() ? 0 : stateIndex(defaultState);
    // An unknown default name falls back to the first state, so -1 is returned only for a graph
    // without states.
    return i < 0 ? 0 : i;
}

const AnimatorController::Resolved& AnimatorController::resolved() const {
    // Content and code build the graph by adding to it; how much it holds tells when to look
    // again.
    auto same = [this] {
        // The shape of 2 parameters, 3 states and transitions with 1 and 0 conditions is {2, 3, 1,
        // 0}. The size is compared first, which keeps the indexing below in range and makes the
        // very first call build. A rename leaves the counts alone and so does not cause a rebuild.
        if (resolvedShape_.size() != transitions.size() + 2 ||
            resolvedShape_[0] != parameters.size() || resolvedShape_[1] != states.size()) {
            return false;
        }
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            if (resolvedShape_[i + 2] != transitions[i].conditions.size()) {
                return false;
            }
        }
        return true;
    };
    if (same()) {
        return resolved_;
    }
    resolvedShape_ = {parameters.size(), states.size()};
    for (const Transition& t : transitions) {
        resolvedShape_.push_back(t.conditions.size());
    }
    resolved_.transitions.clear();
    for (const Transition& t : transitions) {
        Resolved::Transition& r = resolved_.transitions.emplace_back();
        r.fromAny = t.from == kAnyState;
        r.from = stateIndex(t.from);
        r.to = stateIndex(t.to);
        for (const Condition& c : t.conditions) {
            r.parameters.push_back(parameterIndex(c.parameter));
        }
    }
    resolved_.stateClass.clear();
    for (const State& st : states) {
        // States named Idle, Run, Idle get 0, 1, 0, so both Idles share the transitions that leave
        // that name.
        resolved_.stateClass.push_back(stateIndex(st.name));
    }
    resolved_.tried.assign(states.size(), {});
    for (std::size_t s = 0; s < states.size(); ++s) {
        const int current = resolved_.stateClass[s];
        std::vector<std::size_t>& tried = resolved_.tried[s];
        // Two passes put the transitions from any state ahead of the rest. If transition 0 leaves
        // Idle and 1 leaves any state, Idle tries 1 then 0, and Run tries only 1.
        for (std::size_t i = 0; i < resolved_.transitions.size(); ++i) {
            if (resolved_.transitions[i].fromAny) {
                tried.push_back(i);
            }
        }
        for (std::size_t i = 0; i < resolved_.transitions.size(); ++i) {
            const Resolved::Transition& r = resolved_.transitions[i];
            if (!r.fromAny && r.from == current && r.from >= 0) {
                tried.push_back(i);
            }
        }
    }
    return resolved_;
}

// Each clip lives in its own allocation, so the reference, and states pointing at the clip, stay
// good when the list grows, for as long as the controller lives.
AnimationClip& AnimatorController::adoptClip(std::unique_ptr<AnimationClip> clip) {
    ownedClips_.push_back(std::move(clip));
    return *ownedClips_.back();
}

} // namespace platform
