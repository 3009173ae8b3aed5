#pragma once

#include <string>

namespace platform {

// A point of an animation clip at which the animator calls a method by name on the components
// of its object. The argument is for receivers that read it (the C++ listener of an animator);
// methods called by name take none.
struct AnimationEvent {
    float time = 0.f; // seconds into the clip
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.f;
    std::string stringParameter;
};

} // namespace platform
