/*
 * Keeps a clip's events sorted by time by inserting each one at its place.
 */
#include "platform/animation/AnimationClip.hpp"

#include <algorithm>

namespace platform {

AnimationClip::AnimationClip(std::string name, float length_, bool loop_)
    : Asset(std::move(name)), length(length_), loop(loop_) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound finds the first strictly later event: adding time 1 to 0.5, 1, 2 puts it just
    // before 2.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::AddEvent(float time, std::string functionName) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    AddEvent(std::move(e));
}

} // namespace platform
