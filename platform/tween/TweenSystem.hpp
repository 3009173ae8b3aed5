#pragma once

#include "platform/core/Subsystem.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Object;
class TweenCore;

// Runs every tween, once a frame after the routines, in game time: a frame time of 0 (time
// scale 0) freezes them, except tweens set to run in real time, which take the engine's
// unscaled frame time. Tweens started during this pass (from a completion, say) first move
// in the next frame.
class TweenSystem : public Subsystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    void update(float deltaTime) override;

    void add(std::shared_ptr<TweenCore> tween);
    // Ends every tween whose target is `target`; returns how many.
    int killTarget(const Object& target, bool complete = false);
    void killAll(bool complete = false);
    // Tweens not yet completed or killed.
    std::size_t activeCount() const;

private:
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> incoming_;
};

} // namespace platform
