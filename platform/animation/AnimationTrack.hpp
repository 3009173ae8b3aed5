#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace platform {

class GameObject;

enum class AnimatedProperty { Position, Rotation, Scale };

// Keyframes of one local transform property (position, Euler rotation in degrees, or scale) of
// the animator's object or of an object below it, straight lines between keys.
struct AnimationTrack {
    struct Key {
        float time;
        glm::vec3 value;
    };

    std::string path; // below the animator's object ("Lid/Hinge"); empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Key> keys; // in time order

    // The value at `time`: the first key's before it, the last key's after the last.
    glm::vec3 evaluate(float time) const;
    void apply(GameObject& target, float time) const;
};

} // namespace platform
