#pragma once

#include <glm/gtc/quaternion.hpp>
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
    // What a player of the track keeps between frames: the last angles a rotation track turned
    // into a rotation, with that rotation as made and normalised (most rotations of a pose hold
    // still from frame to frame, as in an idle pose, and need not be made again).
    struct Turn {
        glm::vec3 euler{0.f};
        glm::quat made{1.f, 0.f, 0.f, 0.f};
        glm::quat normalised{1.f, 0.f, 0.f, 0.f};
        bool known = false;
    };
    void apply(GameObject& target, float time, Turn& last) const;
};

} // namespace platform
