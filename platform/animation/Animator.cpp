/*
 * Plays a controller's states, or one clip alone, by moving a playhead and acting on the span it
 * crossed. A forward step enters a pending state, advances time_, poses the targets, sends the
 * events in that span and then looks for a transition; a backward step only moves and poses.
 * Binding is lazy: the first step or parameter call after a new assignment refills the values and
 * asks for a fresh entry. State changes go through enter, which counts them so that event sending
 * can tell when a receiver has moved the playhead elsewhere.
 */
#include "platform/animation/Animator.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(Animator)

namespace {
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// A tiny looping clip under a long frame could otherwise queue events without end.
constexpr std::size_t kMaxEventsPerStep = 1024;

// Without looping this stays true once the exit time is behind, so a transition can go on waiting
// for its conditions. With looping it is true only in the step that crosses the mark: for exitTime
// 0.75, going from 1.5 to 1.8 gives k = 1 and 1.75 > 1.5, but from 1.8 to 2.1 again gives 1.75,
// already passed.
bool exitReached(float exitTime, double from, double to, bool loops) {
    if (!loops) {
        return to >= exitTime;
    }
    // Once in every cycle: the playhead passed exitTime + k for some whole k >= 0.
    const double k = std::floor(to - exitTime);
    return k >= 0.0 && exitTime + k > from;
}
} // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("clip", &Animator::clip)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime);
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool Animator::bind() const {
    // Only a change of pointer counts as a new controller. The values start again from its
    // defaults then, and anything set under the old one is dropped. The cached members are mutable
    // so that const getters can bind too.
    if (controller != bound_) {
        bound_ = controller;
        values_.clear();
        if (controller) {
            for (const auto& p : controller->parameters) {
                values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
            }
        }
        needsEntry_ = true;
    }
    // A lone clip matters only without a controller; swapping the clip while one is assigned
    // causes no new entry.
    if (!controller && clip != boundClip_) {
        boundClip_ = clip;
        needsEntry_ = true;
    }
    return controller != nullptr;
}

// Gives the parameter's index if its type is one of the two accepted, else -1, which setters
// ignore and getters turn into false or 0. Callers that accept one type pass it twice.
int Animator::parameter(std::string_view name, Type a, Type b) const {
    if (!bind()) {
        return -1;
    }
    const int i = controller->parameterIndex(name);
    // The values were sized when the controller was bound, so a parameter added to it later has an
    // index but no value here.
    if (i < 0 || static_cast<std::size_t>(i) >= values_.size()) {
        return -1;
    }
    const Type type = controller->parameters[static_cast<std::size_t>(i)].type;
    return type == a || type == b ? i : -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = parameter(name, Type::Bool, Type::Bool); i >= 0) {
        values_[static_cast<std::size_t>(i)].b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    // Triggers can be read as bools, though SetBool does not set them.
    const int i = parameter(name, Type::Bool, Type::Trigger);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = parameter(name, Type::Trigger, Type::Trigger); i >= 0) {
        values_[static_cast<std::size_t>(i)].b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = parameter(name, Type::Trigger, Type::Trigger); i >= 0) {
        values_[static_cast<std::size_t>(i)].b = false;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = parameter(name, Type::Float, Type::Float); i >= 0) {
        values_[static_cast<std::size_t>(i)].f = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int i = parameter(name, Type::Float, Type::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = parameter(name, Type::Int, Type::Int); i >= 0) {
        values_[static_cast<std::size_t>(i)].i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int i = parameter(name, Type::Int, Type::Int);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return bind() && controller->parameterIndex(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// States

void Animator::ensureState() {
    bind();
    if (!needsEntry_) {
        return;
    }
    needsEntry_ = false;
    // An index of -1 means a lone clip, or a controller without states; step tells the two apart
    // by looking at controller.
    enter(controller ? controller->defaultStateIndex() : -1, 0.f);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    // The pending entry has to happen first. Left pending, it would run in the next step and
    // replace the requested state with the default one.
    ensureState();
    if (controller) {
        if (int i = controller->stateIndex(stateName); i >= 0) {
            enter(i, normalizedTime);
        }
    } else if (clip && (stateName.empty() || stateName == clip->name())) {
        enter(-1, normalizedTime);
    }
}

std::string Animator::currentStateName() const {
    // Until the next bind, state_ is still an index into the previous controller's states, so it
    // must not be used to look up a name in the new one.
    if (controller && bound_ == controller && state_ >= 0 &&
        static_cast<std::size_t>(state_) < controller->states.size()) {
        return controller->states[static_cast<std::size_t>(state_)].name;
    }
    if (!controller && clip && boundClip_ == clip) {
        return clip->name();
    }
    return {};
}

float Animator::normalizedTime() const {
    return static_cast<float>(time_ / playingLength());
}

// Starts a state from the given point and poses it at once, without waiting for the next step.
// state_ is set first because the length is read from it: 0.5 in a clip of 2 seconds sets time_ to
// 1. Negative starts are raised to 0. Entering the state already playing also raises playCount_.
void Animator::enter(int state, float normalizedTime) {
    state_ = state;
    ++playCount_;
    time_ = std::max(0.f, normalizedTime) * static_cast<double>(playingLength());
    bindTracks();
    sample();
}

AnimationClip* Animator::playingClip() const {
    if (!controller) {
        return clip;
    }
    if (state_ < 0 || static_cast<std::size_t>(state_) >= controller->states.size()) {
        return nullptr;
    }
    return controller->states[static_cast<std::size_t>(state_)].clip;
}

float Animator::playingLength() const {
    const AnimationClip* c = playingClip();
    // A state without a clip counts as one second long, so its normalised time still advances and
    // exit times can be reached.
    return c ? c->playLength() : 1.f;
}

bool Animator::playingLoops() const {
    if (controller) {
        return state_ >= 0 && static_cast<std::size_t>(state_) < controller->states.size() &&
               controller->states[static_cast<std::size_t>(state_)].loops();
    }
    return clip && clip->loop;
}

float Animator::stateSpeed() const {
    if (controller && state_ >= 0 && static_cast<std::size_t>(state_) < controller->states.size()) {
        return controller->states[static_cast<std::size_t>(state_)].speed;
    }
    return 1.f;
}

// ---------------------------------------------------------------------------------------------
// Playing

void Animator::step(float deltaTime) {
    // Written as a negation so that NaN is turned away as well. A frozen frame stops here, before
    // any entry, event or transition, so triggers set meanwhile stay set.
    if (!(deltaTime > 0.f)) {
        return;
    }
    ensureState();
    if (controller ? state_ < 0 : !clip) {
        return;
    }
    const double length = playingLength();
    const double from = time_;
    const double rate = static_cast<double>(speed) * stateSpeed();
    if (rate > 0.0) {
        time_ += deltaTime * rate;
        // The pose comes before the events, so receivers find the object as it stands at the new
        // time.
        sample();
        if (!fireEvents(from, time_)) {
            return; // a receiver switched it off or sent it to another state
        }
    } else if (rate < 0.0) {
        // Backwards: the pose runs back (from the end pose of a clip that has played out) and
        // a clip that does not loop stops at its start; no event fires and no transition is
        // taken on the way back.
        const bool loops = playingLoops();
        // A clip of 2 seconds that has run on to 5 without looping starts back from 2, not 5, so
        // the pose moves at once. When looping, -0.5 wraps to 1.5.
        time_ = (loops ? time_ : std::min(time_, length)) + deltaTime * rate;
        if (time_ < 0.0) {
            time_ = loops && length > 0.0 ? std::fmod(time_, length) + length : 0.0;
        }
        sample();
        return;
    }
    // A receiver may have assigned another controller during the events; state_ does not belong to
    // that one, so its transitions wait until it has been bound and entered. A rate of 0 also gets
    // here: the pose holds, but conditions can still lead out of the state.
    if (controller && bound_ == controller) {
        takeTransition(from / length, time_ / length);
    }
}

// Paths are looked up on entry, not every frame, so an object added or renamed under this one
// later goes unnoticed until the next entry or a change in the number of tracks. The stored turns
// are cleared because they belong to the tracks of the clip played before.
void Animator::bindTracks() {
    trackTargets_.clear();
    trackTurns_.clear();
    if (const AnimationClip* c = playingClip()) {
        for (const auto& track : c->tracks) {
            trackTargets_.emplace_back(gameObject().Find(track.path));
        }
        trackTurns_.resize(trackTargets_.size());
    }
}

void Animator::sample() {
    const AnimationClip* c = playingClip();
    if (!c || c->tracks.empty()) {
        return;
    }
    // Tracks added to the clip since entry would otherwise index past the ends of both lists.
    if (trackTargets_.size() != c->tracks.size()) {
        bindTracks();
    }
    const double length = c->playLength();
    // time_ itself keeps growing; only the pose time is wrapped or held. At 5 seconds in a clip of
    // 2, a looping state shows 1 and any other shows the end pose at 2.
    const double local = playingLoops() ? std::fmod(time_, length) : std::min(time_, length);
    for (std::size_t i = 0; i < c->tracks.size(); ++i) {
        if (GameObject* target = trackTargets_[i].get()) {
            c->tracks[i].apply(*target, static_cast<float>(local), trackTurns_[i]);
        }
    }
}

// Returns false when a receiver disabled this animator or caused a new entry, which tells step to
// leave the transitions alone.
bool Animator::fireEvents(double from, double to) {
    const AnimationClip* c = playingClip();
    if (!c || c->events().empty()) {
        return true;
    }
    const auto& events = c->events();
    const double length = c->playLength();
    const bool loops = playingLoops();
    occurrences_.clear();
    // The playhead covers [from, to): an event exactly on a frame's boundary belongs to the
    // later frame, so consecutive frames never both see it.
    for (std::size_t i = 0; i < events.size() && occurrences_.size() < kMaxEventsPerStep; ++i) {
        const double e = events[i].time;
        // Events placed before the start or past the end of the clip are not sent.
        if (e < 0.0 || e > length) {
            continue;
        }
        if (!loops) {
            if (e >= from && e < to) {
                occurrences_.push_back({e, i});
            }
            continue;
        }
        // Starts at the last pass that could lie before the span and walks forward. With length 2,
        // an event at 0.5 and a span from 1.9 to 4.6, k = 0 gives 0.5, too early; 2.5 and 4.5 are
        // kept; 6.5 ends the loop. The lower limit of 0 rules out passes before the state began.
        for (double k = std::max(0.0, std::floor((from - e) / length));; k += 1.0) {
            const double t = e + k * length;
            if (t >= to || occurrences_.size() >= kMaxEventsPerStep) {
                break;
            }
            if (t >= from) {
                occurrences_.push_back({t, i});
            }
        }
    }
    if (occurrences_.empty()) {
        return true;
    }
    // Occurrences were gathered event by event, so passes of a loop are out of time order. The
    // index settles ties because std::sort does not keep equal elements in order.
    std::sort(occurrences_.begin(), occurrences_.end(),
              [](const Occurrence& a, const Occurrence& b) {
                  return a.time != b.time ? a.time < b.time : a.index < b.index;
              });
    // Copied out first: a receiver may add events to the clip while these run.
    std::vector<AnimationEvent> firing;
    firing.reserve(occurrences_.size());
    for (const auto& o : occurrences_) {
        firing.push_back(events[o.index]);
    }
    // Comparing the count rather than state_ also catches a receiver that restarts the same state.
    // The events left over belong to the abandoned playback and are dropped.
    const unsigned play = playCount_;
    for (const auto& event : firing) {
        dispatch(event);
        if (!isActiveAndEnabled() || playCount_ != play) {
            return false;
        }
    }
    return true;
}

void Animator::dispatch(const AnimationEvent& event) {
    // Receivers are gathered first: a method may add components to the object.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) {
        const TypeInfo* type = c->typeInfo();
        if (type && type->method(event.functionName)) {
            receivers.emplace_back(c.get());
        }
    }
    // Each receiver is fetched again just before its call, since an earlier one may have changed
    // what the object holds.
    for (auto& ref : receivers) {
        if (Component* c = ref.get()) {
            if (const MethodInfo* m = c->typeInfo()->method(event.functionName)) {
                m->invoke(*c);
            }
        }
    }
    if (onEvent) {
        auto listener = onEvent; // it may replace itself
        listener(event);
    }
}

// Takes at most one transition per step, the first in the tried order that qualifies. The new
// state starts at 0; time by which the step overshot the exit is not carried over.
void Animator::takeTransition(double fromNormalized, double toNormalized) {
    if (state_ < 0) {
        return;
    }
    const AnimatorController::Resolved& graph = controller->resolved();
    const bool loops = playingLoops();
    // Transitions from any state come first, then the current state's, each in listed order.
    for (const std::size_t i : graph.tried[static_cast<std::size_t>(state_)]) {
        const AnimatorController::Transition& t = controller->transitions[i];
        const AnimatorController::Resolved::Transition& r = graph.transitions[i];
        const int to = r.to;
        if (to < 0 || (r.fromAny && to == state_ && !t.canTransitionToSelf)) {
            continue;
        }
        if (!t.hasExitTime && t.conditions.empty()) {
            continue; // never taken: it would fire every frame
        }
        if (t.hasExitTime && !exitReached(t.exitTime, fromNormalized, toNormalized, loops)) {
            continue;
        }
        if (!conditionsHold(t, r)) {
            continue;
        }
        // Triggers are used up only once the whole transition is certain, so one whose other
        // conditions fail leaves them set for later steps.
        for (int p : r.parameters) {
            if (p >= 0 && static_cast<std::size_t>(p) < values_.size() &&
                controller->parameters[static_cast<std::size_t>(p)].type == Type::Trigger) {
                values_[static_cast<std::size_t>(p)].b = false;
            }
        }
        enter(to, 0.f);
        return;
    }
}

// True when every condition holds, and so also for an empty list, where the exit time alone
// decides. An unknown parameter, or a mode that does not suit its type, such as Greater on a bool,
// makes the transition fail.
bool Animator::conditionsHold(const AnimatorController::Transition& t,
                              const AnimatorController::Resolved::Transition& r) const {
    for (std::size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorController::Condition& c = t.conditions[k];
        const int i = r.parameters[k];
        if (i < 0 || static_cast<std::size_t>(i) >= values_.size()) {
            return false;
        }
        const Value& v = values_[static_cast<std::size_t>(i)];
        const Type type = controller->parameters[static_cast<std::size_t>(i)].type;
        const bool flag = type == Type::Bool || type == Type::Trigger;
        const float number = type == Type::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
        case Mode::If:
            holds = flag && v.b;
            break;
        case Mode::IfNot:
            holds = flag && !v.b;
            break;
        case Mode::Greater:
            holds = !flag && number > c.threshold;
            break;
        case Mode::Less:
            holds = !flag && number < c.threshold;
            break;
        case Mode::Equals:
            holds = !flag && number == c.threshold;
            break;
        case Mode::NotEqual:
            holds = !flag && number != c.threshold;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Life

void Animator::OnEnable() {
    if (!system_) {
        system_ = gameObject().scene().engine().subsystem<AnimationSystem>();
        if (system_) {
            system_->add(*this);
        }
    }
}

void Animator::OnDisable() {
    if (system_) {
        // The system keeps a plain pointer to this animator, so it must be taken out before
        // system_ is forgotten.
        system_->remove(*this);
        system_ = nullptr;
    }
}

} // namespace platform
