#pragma once

#include "platform/core/Color.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace platform {

class GameObject;
class Image;
class Object;
class TweenCore;
class TweenDriver;

// A handle to a tween: made by one of the factory calls, tuned by chained settings, and then
// run by the TweenSystem in game time (a time scale of 0 freezes it):
//
//   Tween::ShakeScale(label, 0.5f, 0.8f, 8, 45.f).SetEase(Ease::InOutBounce)
//       .OnComplete([this] { ShakeOff(); });
//
// A tween takes its start value when it starts playing (after its delay), ends exactly on its
// end value, and then runs its completion once. Its target is only referred to weakly: when
// the target is destroyed the tween ends without completing. A handle outlives its tween
// harmlessly (isActive() turns false; settings do nothing). Without a running engine with a
// TweenSystem, the factories return an empty handle and nothing moves.
class Tween {
public:
    Tween() = default;

    // Transforms. Positions and rotations in world space unless named local.
    static Tween Move(GameObject& target, const glm::vec3& to, float duration);
    static Tween LocalMove(GameObject& target, const glm::vec3& to, float duration);
    static Tween LocalMoveY(GameObject& target, float to, float duration);
    static Tween Scale(GameObject& target, const glm::vec3& to, float duration);
    static Tween Scale(GameObject& target, float to, float duration);
    // Euler angles in degrees. The plain form takes the shortest way to the end rotation; with
    // SetRelative the angles are turned through in full about the object's own axes (so 360
    // about y is one whole turn).
    static Tween Rotate(GameObject& target, const glm::vec3& eulerTo, float duration);
    static Tween LocalRotate(GameObject& target, const glm::vec3& eulerTo, float duration);

    // Punches and shakes of position move the local position.
    // A punch swings the value out by `punch` and back, `vibrato` times, each swing smaller,
    // ending on the value it started from; `elasticity` (0..1) is how far each swing goes back
    // past the start (0: never).
    static Tween PunchScale(GameObject& target, const glm::vec3& punch, float duration,
                            int vibrato = 10, float elasticity = 1.f);
    static Tween PunchPosition(GameObject& target, const glm::vec3& punch, float duration,
                               int vibrato = 10, float elasticity = 1.f);
    // A shake jumps between random offsets, `vibrato` per second, each within `strength` on
    // every axis; each direction turns from the reverse of the last by at most `randomness`
    // degrees; with `fadeOut` the offsets shrink towards the end. Ends on its start value.
    static Tween ShakeScale(GameObject& target, float duration, float strength = 1.f,
                            int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeScale(GameObject& target, float duration, const glm::vec3& strength,
                            int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
    static Tween ShakePosition(GameObject& target, float duration, float strength = 1.f,
                               int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
    static Tween ShakePosition(GameObject& target, float duration, const glm::vec3& strength,
                               int vibrato = 10, float randomness = 90.f, bool fadeOut = true);

    // Any value through a setter; `owner` is the object whose death ends the tween (and what
    // KillTarget names).
    static Tween Float(Object& owner, std::function<void(float)> setter, float from, float to,
                       float duration);
    static Tween Color(Object& owner, std::function<void(const platform::Color&)> setter,
                       const platform::Color& from, const platform::Color& to, float duration);

    // The fill amount of a filled UI image, from its current value.
    static Tween Fill(Image& image, float to, float duration);

    // Ends every tween of `target` (its transform tweens, or those it owns); returns how many.
    static int KillTarget(const Object& target, bool complete = false);

    // Settings; each returns the handle, for chaining.
    Tween& SetDelay(float seconds);                                // before the first cycle only
    Tween& SetEase(Ease ease);                                     // OutQuad unless set
    Tween& SetLoops(int count, LoopType type = LoopType::Restart); // -1: forever
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetRelative(bool relative = true); // the end value is an offset from the start
    Tween& SetUpdate(bool unscaledTime);      // true: runs in real time, whatever the time scale
    Tween& Pause();
    Tween& Play();

    // Ends the tween; with `complete` it first jumps to its end value and runs its completion.
    void Kill(bool complete = false);

    bool isActive() const;  // not yet completed or killed
    bool isPlaying() const; // active and not paused

private:
    explicit Tween(const std::shared_ptr<TweenCore>& core) : core_(core) {}
    static Tween launch(const Object& target, std::unique_ptr<TweenDriver> driver, float duration);
    std::shared_ptr<TweenCore> live() const; // null once it has ended

    std::weak_ptr<TweenCore> core_;
};

} // namespace platform
