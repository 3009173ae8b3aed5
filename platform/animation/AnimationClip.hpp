#pragma once

#include "platform/animation/AnimationEvent.hpp"
#include "platform/animation/AnimationTrack.hpp"
#include "platform/core/Asset.hpp"

#include <string>
#include <vector>

namespace platform {

// A named animation: its length, whether it loops, keyframed transform tracks and the events
// it sends as it plays. Shared by every animator that plays it, so an event added at run time
// (a giant's attack adding its hit sound, say) is heard by all of them.
class AnimationClip : public Asset {
public:
    static constexpr const char* kKind = "animclip";

    explicit AnimationClip(std::string name, float length = 1.f, bool loop = false);
    const char* kind() const override { return kKind; }

    float length; // seconds; 0 or less plays as 1
    bool loop;
    std::vector<AnimationTrack> tracks;

    // In time order; events of the same time in the order added.
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent event);
    void AddEvent(float time, std::string functionName);

    // The length used for playing: never 0.
    float playLength() const { return length > 0.f ? length : 1.f; }

private:
    std::vector<AnimationEvent> events_;
};

} // namespace platform
