/*
 * Builds tweens and hands them to the engine's TweenSystem. The factory calls wrap access to a
 * target's property in closures, put them into a driver that knows how to get from the start to
 * the end, and pass that driver to launch(), which creates the shared core and returns a handle. A
 * driver's begin() must run before write(), since it captures the start that write() measures
 * from. Handles hold the core weakly, so settings lock it first and do nothing once the tween has
 * ended. Targets are reached through Ref, tested at each use, so a tween may outlast its target.
 */
#include "platform/tween/Tween.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Ref.hpp"
#include "platform/tween/TweenCore.hpp"
#include "platform/tween/TweenDriver.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Image.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The two ends are returned as they are because a + (b - a) can differ from b by a rounding error,
// and a finished tween must rest exactly on its end value. Values of t outside 0..1, as
// overshooting curves produce, extrapolate along the same line.
template <class V> V lerpExact(const V& a, const V& b, float t) {
    if (t == 0.f) {
        return a;
    }
    if (t == 1.f) {
        return b;
    }
    return a + (b - a) * t;
}

// From a start read at begin() to an end value, in straight lines.
template <class V> class LerpDriver final : public TweenDriver {
public:
    // `to` is kept raw because whether it is an end value or an offset is known only when begin()
    // is told.
    LerpDriver(std::function<V()> get, std::function<void(const V&)> set, V to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}

    // The start is read here, not at construction, so changes made to the value in the meantime
    // are respected. With a start of 2 and `to` of 5, the end is 5, or 7 when relative.
    void begin(bool relative) override {
        from_ = get_();
        end_ = relative ? from_ + to_ : to_;
    }
    void write(float t, int cycle) override {
        V v = lerpExact(from_, end_, t);
        // Shifts the whole line by one full change per finished cycle. From 2 to 5 at t = 0.5 in
        // cycle 2, the value is 3.5 + 3 * 2 = 9.5.
        if (cycle != 0) {
            v = v + (end_ - from_) * static_cast<float>(cycle);
        }
        set_(v);
    }

private:
    std::function<V()> get_;
    std::function<void(const V&)> set_;
    V to_;
    V from_{};
    V end_{};
};

// Turns an object in world or local space, depending on `local_`. It keeps the Euler angles beside
// the end quaternion because a quaternion cannot tell a whole turn from no turn, which matters for
// relative rotation.
class RotateDriver final : public TweenDriver {
public:
    RotateDriver(Ref<GameObject> target, glm::vec3 euler, bool local)
        : target_(target), euler_(euler), local_(local) {}

    void begin(bool relative) override {
        relative_ = relative;
        GameObject* o = target_.get();
        // With the target gone, the identity stands in as the start; write() then returns before
        // using it.
        from_ = o ? (local_ ? o->localRotation() : o->rotation()) : glm::quat(1, 0, 0, 0);
        // Multiplying on the right applies the turn about the object's own axes instead of those
        // of the space it is in.
        end_ = relative ? from_ * quatFromEuler(euler_) : quatFromEuler(euler_);
    }
    void write(float t, int /*cycle*/) override {
        GameObject* o = target_.get();
        if (!o) {
            return;
        }
        // A relative turn scales the angles and rebuilds the quaternion at each step, so 360 about
        // y stands at 90 when t = 0.25. Slerp would see nearly equal ends there and hardly move.
        // The absolute form uses slerp because it takes the shorter arc. Both ends are written
        // from the stored quaternions, free of rounding from the formulas.
        glm::quat q = t == 0.f    ? from_
                      : t == 1.f  ? end_
                      : relative_ ? from_ * quatFromEuler(euler_ * t)
                                  : glm::slerp(from_, end_, t);
        if (local_) {
            o->setLocalRotation(q);
        } else {
            o->setRotation(q);
        }
    }

private:
    Ref<GameObject> target_;
    glm::vec3 euler_;
    bool local_;
    bool relative_ = false;
    glm::quat from_{1, 0, 0, 0};
    glm::quat end_{1, 0, 0, 0};
};

// Swings of a sine whose lobes shrink linearly to nothing at t = 1; the lobes on the far side
// of the start are scaled by the elasticity.
class PunchDriver final : public TweenDriver {
public:
    // At least one lobe is kept, and elasticity is held to 0..1 so that a backward lobe is never
    // enlarged or flipped to the forward side.
    PunchDriver(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                glm::vec3 punch, int vibrato, float elasticity)
        : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(std::max(1, vibrato)),
          elasticity_(std::clamp(elasticity, 0.f, 1.f)) {}

    // The relative flag has no effect here: a punch is already an offset from the start.
    void begin(bool /*relative*/) override { from_ = get_(); }
    // Clamping t keeps an overshooting ease from carrying the swing past its ends, where the
    // shrinking factor would exceed 1 or turn negative.
    void write(float t, int /*cycle*/) override {
        t = std::clamp(t, 0.f, 1.f);
        if (t == 0.f || t == 1.f) {
            set_(from_);
            return;
        }
        // `vibrato_` counts half waves, so forward and backward lobes alternate. With vibrato 2
        // and elasticity 0.5, t = 0.25 gives 1 * 0.75 of the punch forward, and t = 0.75 gives 0.5
        // * 0.25 = 0.125 of it backward.
        float swing = std::sin(t * kPi * static_cast<float>(vibrato_));
        if (swing < 0.f) {
            swing *= elasticity_;
        }
        set_(from_ + punch_ * (swing * (1.f - t)));
    }

private:
    std::function<glm::vec3()> get_;
    std::function<void(const glm::vec3&)> set_;
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
    glm::vec3 from_{0.f};
};

glm::vec3 randomDirection(Random& random) {
    const float z = random.rangeFloat(-1.f, 1.f);
    const float a = random.rangeFloat(0.f, 2.f * kPi);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// A path through random offsets drawn when the shake starts, then straight lines between them
// and back to the start at the end. Every offset lies inside the strength box, so the lines
// between them do too.
class ShakeDriver final : public TweenDriver {
public:
    // The sign of the strength is dropped since offsets go to both sides anyway. Randomness stops
    // at 180 degrees, which already reaches any direction in a turn.
    ShakeDriver(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut)
        : get_(std::move(get)), set_(std::move(set)), duration_(duration),
          strength_(glm::abs(strength)), vibrato_(std::max(1, vibrato)),
          randomness_(std::clamp(randomness, 0.f, 180.f)), fadeOut_(fadeOut) {}

    void begin(bool /*relative*/) override {
        from_ = get_();
        // Used only when no engine is running, so that begin() still has a generator to draw from.
        Random fallback;
        Random& random = Engine::exists() ? Engine::current().random() : fallback;
        // `vibrato_` is a rate per second: 10 over 0.5 s gives 5 offsets. A shake of 0.02 s would
        // round to 0, so one offset is the minimum.
        const int count = std::max(1, static_cast<int>(std::lround(vibrato_ * duration_)));
        // assign() discards any earlier path, so a repeated begin() draws a new one. The zero
        // offset in front makes the path leave from the start value.
        points_.assign(1, glm::vec3(0.f));
        glm::vec3 dir = randomDirection(random);
        for (int i = 0; i < count; ++i) {
            // Turning from the reversed direction makes neighbouring offsets tend to lie on
            // opposite sides, which reads as shaking instead of drifting.
            if (i > 0) {
                dir = turn(-dir, random);
            }
            // With 5 offsets the factors are 1, 0.8, 0.6, 0.4 and 0.2; the closing zero point
            // completes the fade.
            const float fade =
                fadeOut_ ? static_cast<float>(count - i) / static_cast<float>(count) : 1.f;
            // `dir` has length 1, so no component exceeds 1 in size and the product stays within
            // the strength on its axis.
            points_.push_back(dir * strength_ * fade);
        }
        points_.emplace_back(0.f);
    }
    void write(float t, int /*cycle*/) override {
        t = std::clamp(t, 0.f, 1.f);
        // The size test also covers a path that has not been drawn yet: the unsigned subtractions
        // below would wrap around on an empty list.
        if (t == 0.f || t == 1.f || points_.size() < 2) {
            set_(from_);
            return;
        }
        // Spreads t evenly over the segments. Five offsets make 7 points and 6 segments, so t =
        // 0.25 gives 1.5: halfway from point 1 to point 2.
        const float along = t * static_cast<float>(points_.size() - 1);
        // Rounding can lift `along` to the last index for t just below 1; the cap keeps i + 1
        // inside the list.
        const auto i = std::min(static_cast<std::size_t>(along), points_.size() - 2);
        const float f = along - static_cast<float>(i);
        set_(from_ + points_[i] + (points_[i + 1] - points_[i]) * f);
    }

private:
    // Turns `dir` by a random angle of up to the randomness about a random axis across it.
    glm::vec3 turn(const glm::vec3& dir, Random& random) const {
        const float angle = glm::radians(random.rangeFloat(-randomness_, randomness_));
        // The cross product is at right angles to `dir`, so the full angle goes into changing the
        // direction and none into spinning about it.
        glm::vec3 axis = glm::cross(dir, randomDirection(random));
        const float len = glm::length(axis);
        // The random direction was almost parallel to `dir`, leaving no usable axis; dividing by
        // this length would blow up.
        if (len < 1e-4f) {
            return dir;
        }
        // Each direction is derived from the one before, so normalizing stops rounding errors from
        // building up along the path.
        return glm::normalize(glm::angleAxis(angle, axis / len) * dir);
    }

    std::function<glm::vec3()> get_;
    std::function<void(const glm::vec3&)> set_;
    float duration_;
    glm::vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    glm::vec3 from_{0.f};
    std::vector<glm::vec3> points_;
};

// A getter and setter for one vector property, which lets the same drivers serve scale, world
// position and local position.
struct TransformAccess {
    std::function<glm::vec3()> get;
    std::function<void(const glm::vec3&)> set;
};

// The closures capture a Ref instead of the reference because they are called long after this
// returns. Once the target is gone, reads give a neutral scale of 1 and writes do nothing.
TransformAccess scaleOf(GameObject& target) {
    Ref<GameObject> ref(target);
    return {[ref] { return ref ? ref->localScale() : glm::vec3(1.f); },
            [ref](const glm::vec3& v) {
                if (ref) {
                    ref->setLocalScale(v);
                }
            }};
}

TransformAccess positionOf(GameObject& target) {
    Ref<GameObject> ref(target);
    return {[ref] { return ref ? ref->position() : glm::vec3(0.f); },
            [ref](const glm::vec3& v) {
                if (ref) {
                    ref->setPosition(v);
                }
            }};
}

TransformAccess localPositionOf(GameObject& target) {
    Ref<GameObject> ref(target);
    return {[ref] { return ref ? ref->localPosition() : glm::vec3(0.f); },
            [ref](const glm::vec3& v) {
                if (ref) {
                    ref->setLocalPosition(v);
                }
            }};
}

std::unique_ptr<TweenDriver> lerp(TransformAccess access, const glm::vec3& to) {
    return std::make_unique<LerpDriver<glm::vec3>>(std::move(access.get), std::move(access.set),
                                                   to);
}

std::unique_ptr<TweenDriver> shake(TransformAccess access, float duration,
                                   const glm::vec3& strength, int vibrato, float randomness,
                                   bool fadeOut) {
    return std::make_unique<ShakeDriver>(std::move(access.get), std::move(access.set), duration,
                                         strength, vibrato, randomness, fadeOut);
}

std::unique_ptr<TweenDriver> punch(TransformAccess access, const glm::vec3& amount, int vibrato,
                                   float elasticity) {
    return std::make_unique<PunchDriver>(std::move(access.get), std::move(access.set), amount,
                                         vibrato, elasticity);
}

} // namespace

// The common end of the factories. Without an engine or a TweenSystem, the driver is dropped and
// the handle is empty, so chained settings still work as no-ops. The returned handle does not keep
// the core alive.
Tween Tween::launch(const Object& target, std::unique_ptr<TweenDriver> driver, float duration) {
    if (!Engine::exists()) {
        return {};
    }
    TweenSystem* system = Engine::current().subsystem<TweenSystem>();
    if (!system) {
        return {};
    }
    auto core = std::make_shared<TweenCore>(target, std::move(driver), duration);
    system->add(core);
    return Tween(core);
}

// Treats a finished core like a missing one, so late settings cannot alter it. The returned
// pointer keeps the core alive while the caller changes it.
std::shared_ptr<TweenCore> Tween::live() const {
    std::shared_ptr<TweenCore> c = core_.lock();
    return c && !c->done() ? c : nullptr;
}

Tween Tween::Move(GameObject& target, const glm::vec3& to, float duration) {
    return launch(target, lerp(positionOf(target), to), duration);
}

Tween Tween::LocalMove(GameObject& target, const glm::vec3& to, float duration) {
    return launch(target, lerp(localPositionOf(target), to), duration);
}

Tween Tween::LocalMoveY(GameObject& target, float to, float duration) {
    Ref<GameObject> ref(target);
    auto get = [ref] { return ref ? ref->localPosition().y : 0.f; };
    // Only the height is the tween's; the other axes stay free for whoever else moves it.
    auto set = [ref](const float& y) {
        if (ref) {
            // Read anew at each write, so x and z keep whatever others have set since the last
            // one.
            glm::vec3 p = ref->localPosition();
            p.y = y;
            ref->setLocalPosition(p);
        }
    };
    return launch(target, std::make_unique<LerpDriver<float>>(get, set, to), duration);
}

Tween Tween::Scale(GameObject& target, const glm::vec3& to, float duration) {
    return launch(target, lerp(scaleOf(target), to), duration);
}

Tween Tween::Scale(GameObject& target, float to, float duration) {
    return Scale(target, glm::vec3(to), duration);
}

Tween Tween::Rotate(GameObject& target, const glm::vec3& eulerTo, float duration) {
    return launch(target, std::make_unique<RotateDriver>(Ref<GameObject>(target), eulerTo, false),
                  duration);
}

Tween Tween::LocalRotate(GameObject& target, const glm::vec3& eulerTo, float duration) {
    return launch(target, std::make_unique<RotateDriver>(Ref<GameObject>(target), eulerTo, true),
                  duration);
}

Tween Tween::PunchScale(GameObject& target, const glm::vec3& amount, float duration, int vibrato,
                        float elasticity) {
    return launch(target, punch(scaleOf(target), amount, vibrato, elasticity), duration);
}

Tween Tween::PunchPosition(GameObject& target, const glm::vec3& amount, float duration, int vibrato,
                           float elasticity) {
    return launch(target, punch(localPositionOf(target), amount, vibrato, elasticity), duration);
}

Tween Tween::ShakeScale(GameObject& target, float duration, float strength, int vibrato,
                        float randomness, bool fadeOut) {
    return ShakeScale(target, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Tween::ShakeScale(GameObject& target, float duration, const glm::vec3& strength, int vibrato,
                        float randomness, bool fadeOut) {
    // The duration is needed twice: the driver derives the number of offsets from it, and the core
    // times the tween with it.
    return launch(target, shake(scaleOf(target), duration, strength, vibrato, randomness, fadeOut),
                  duration);
}

Tween Tween::ShakePosition(GameObject& target, float duration, float strength, int vibrato,
                           float randomness, bool fadeOut) {
    return ShakePosition(target, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Tween::ShakePosition(GameObject& target, float duration, const glm::vec3& strength,
                           int vibrato, float randomness, bool fadeOut) {
    return launch(target,
                  shake(localPositionOf(target), duration, strength, vibrato, randomness, fadeOut),
                  duration);
}

Tween Tween::Float(Object& owner, std::function<void(float)> setter, float from, float to,
                   float duration) {
    // The start is the caller's `from`, fixed at the call, since a setter alone offers nothing to
    // read back. With SetRelative, `to` is added to it.
    auto get = [from] { return from; };
    auto set = [setter = std::move(setter)](const float& v) {
        // Calling an empty std::function throws, so a missing setter is skipped.
        if (setter) {
            setter(v);
        }
    };
    return launch(owner, std::make_unique<LerpDriver<float>>(get, set, to), duration);
}

Tween Tween::Color(Object& owner, std::function<void(const platform::Color&)> setter,
                   const platform::Color& from, const platform::Color& to, float duration) {
    // The blend runs on a vec4, which has the arithmetic LerpDriver needs; alpha is blended like
    // the other channels.
    const glm::vec4 start = from.vec();
    auto get = [start] { return start; };
    auto set = [setter = std::move(setter)](const glm::vec4& v) {
        if (setter) {
            setter(platform::Color(v.r, v.g, v.b, v.a));
        }
    };
    return launch(owner, std::make_unique<LerpDriver<glm::vec4>>(get, set, to.vec()), duration);
}

Tween Tween::Fill(Image& image, float to, float duration) {
    Ref<Image> ref(image);
    // Unlike Float, this reads the image itself, so the fill starts from its amount when the tween
    // begins.
    auto get = [ref] { return ref ? ref->fillAmount : 0.f; };
    auto set = [ref](const float& v) {
        if (ref) {
            ref->fillAmount = v;
        }
    };
    return launch(image, std::make_unique<LerpDriver<float>>(get, set, to), duration);
}

int Tween::KillTarget(const Object& target, bool complete) {
    if (!Engine::exists()) {
        return 0;
    }
    TweenSystem* system = Engine::current().subsystem<TweenSystem>();
    return system ? system->killTarget(target, complete) : 0;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto c = live()) {
        // A negative delay counts as none.
        c->delay = std::max(0.f, seconds);
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto c = live()) {
        c->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto c = live()) {
        // Any negative count becomes -1, the one value that stands for endless looping.
        c->loops = count < 0 ? -1 : count;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto c = live()) {
        // Replaces a callback set earlier; a tween holds one.
        c->onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto c = live()) {
        c->relative = relative;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto c = live()) {
        c->unscaledTime = unscaledTime;
    }
    return *this;
}

Tween& Tween::Pause() {
    if (auto c = live()) {
        c->paused = true;
    }
    return *this;
}

Tween& Tween::Play() {
    if (auto c = live()) {
        c->paused = false;
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // The local pointer keeps the core alive until kill() returns, even if a callback run by it
    // drops other owners.
    if (std::shared_ptr<TweenCore> c = core_.lock()) {
        c->kill(complete);
    }
}

// Asking about the target as well makes this false as soon as the target is gone, whether or not
// the core has been marked done by then.
bool Tween::isActive() const {
    std::shared_ptr<TweenCore> c = core_.lock();
    return c && !c->done() && c->targetAlive();
}

bool Tween::isPlaying() const {
    std::shared_ptr<TweenCore> c = core_.lock();
    return c && !c->done() && c->targetAlive() && !c->paused;
}

} // namespace platform
