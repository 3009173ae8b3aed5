#pragma once

#include "platform/core/Subsystem.hpp"

#include <cstddef>
#include <vector>

namespace platform {

class Animator;

// Steps every switched-on Animator once a frame, after the routines, in game time (a frame
// time of 0 freezes them), or in real time for those that ask for it. Animators join in
// OnEnable and leave in OnDisable; one switched on during the pass first moves next frame.
class AnimationSystem : public Subsystem {
public:
    void update(float deltaTime) override;

    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t count() const;

private:
    bool holds(const Animator& animator) const;
    void compact();

    std::vector<Animator*> animators_; // null where one left since the last pass
    bool holes_ = false;
};

} // namespace platform
