#pragma once

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AnimationSystem;

// Plays an AnimatorController's state graph (or one clip on its own) on its object, in game
// time: poses the object and its children from the clips' tracks, sends the clips' events, and
// follows the transitions that the parameters allow. Switched off, it stays where it was;
// switched on again, it carries on. Runs only where the engine has an AnimationSystem.
//
// Events fire once per pass of the playhead over their time, in time order, also when a frame
// passes several or wraps around a loop. Each calls the method of that name on every component
// of this object that has one (through its reflection table), then `onEvent`.
//
// Parameters that the controller does not have are ignored, as are calls of the wrong type.
class Animator : public Component {
public:
    static void Reflect(TypeBuilder<Animator>& t);

    AnimatorController* controller = nullptr;
    AnimationClip* clip = nullptr; // played alone when there is no controller
    float speed = 1.f;             // playback speed; 0 holds the pose, below 0 plays backwards
    bool unscaledTime = false;     // true: runs in real time, whatever the time scale
    std::function<void(const AnimationEvent&)> onEvent;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken (which resets it), or it
    // is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state (for a lone clip: restarts it) at a normalised time.
    void Play(std::string_view stateName, float normalizedTime = 0.f);
    // The state playing ("" before the first step, or without a controller: the clip's name).
    std::string currentStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
    // Time in the state over the clip's length: 0.5 halfway through the first pass, 2.5
    // halfway through the third loop; a clip that does not loop keeps counting past 1.
    float normalizedTime() const;

    // Advances by `deltaTime` of the clock it runs on (the AnimationSystem calls it).
    void step(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    struct Occurrence {
        double time;
        std::size_t index;
    };

    bool bind() const;
    void ensureState();
    int parameter(std::string_view name, AnimatorController::ParameterType a,
                  AnimatorController::ParameterType b) const;
    void enter(int state, float normalizedTime);
    AnimationClip* playingClip() const;
    float playingLength() const;
    bool playingLoops() const;
    float stateSpeed() const;
    void sample();
    bool fireEvents(double from, double to);
    void dispatch(const AnimationEvent& event);
    void bindTracks();
    void takeTransition(double fromNormalized, double toNormalized);
    bool conditionsHold(const AnimatorController::Transition& t,
                        const AnimatorController::Resolved::Transition& r) const;

    // What it has made of its controller (rebuilt when another one is assigned).
    mutable const AnimatorController* bound_ = nullptr;
    mutable const AnimationClip* boundClip_ = nullptr;
    mutable bool needsEntry_ = true;
    mutable std::vector<Value> values_;
    int state_ = -1;
    double time_ = 0.0; // seconds into the state
    unsigned playCount_ = 0;
    std::vector<Ref<GameObject>> trackTargets_;
    std::vector<AnimationTrack::Turn> trackTurns_; // one per track, as trackTargets_
    std::vector<Occurrence> occurrences_;
    AnimationSystem* system_ = nullptr;
    std::size_t systemSlot_ = 0; // its place in the system's list
    friend class AnimationSystem;
};

} // namespace platform
