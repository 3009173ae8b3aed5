#pragma once

#include "platform/core/Object.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"
#include "platform/tween/TweenDriver.hpp"

#include <functional>
#include <memory>

namespace platform {

class GameObject;

// One running tween: its settings and its clock. Owned by the TweenSystem; game code holds
// Tween handles to it. A tween whose target is gone ends silently the next time it would move.
class TweenCore {
public:
    // Eases of tweens that were not given one.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    TweenCore(const Object& target, std::unique_ptr<TweenDriver> driver, float duration);

    // Settings, read on every advance; set them before the tween starts.
    float duration;
    float delay = 0.f;
    Ease ease = kDefaultEase;
    int loops = 1; // -1 (or any negative count): forever
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool unscaledTime = false;
    bool paused = false;
    std::function<void()> onComplete;

    const Object* target() const { return target_; }
    // False once the target is destroyed (or marked for removal, for scene objects and their
    // components).
    bool targetAlive() const;
    bool done() const { return done_; }
    bool started() const { return started_; }

    // Moves the clock by `dt` seconds; on the last cycle's end writes the exact end value, and
    // then runs the completion once. A dt of 0 changes nothing.
    void advance(float dt);
    // Ends the tween; with `complete` it first jumps to its end value and runs its completion
    // (unless its target is gone).
    void kill(bool complete);

private:
    void start();
    void finish();

    const Object* target_;
    std::weak_ptr<char> alive_;
    const GameObject* object_ = nullptr; // the target's scene object; valid while alive_ is
    std::unique_ptr<TweenDriver> driver_;
    double waited_ = 0.0; // delay time spent
    double played_ = 0.0; // time since the delay ended, over all cycles
    bool started_ = false;
    bool done_ = false;
};

} // namespace platform
