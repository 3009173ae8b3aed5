#include "platform/tween/TweenCore.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Frame times summed in float arithmetic miss round marks by a hair (12 frames of 1/60 s come
// to a little less than 0.2 s); the engine's clock uses the same tolerance.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

TweenCore::TweenCore(const Object& target, std::unique_ptr<TweenDriver> driver, float duration_)
    : duration(duration_), target_(&target), alive_(target.lifetime()), driver_(std::move(driver)) {
    if (const auto* o = dynamic_cast<const GameObject*>(&target)) {
        object_ = o;
    } else if (const auto* c = dynamic_cast<const Component*>(&target)) {
        object_ = &c->gameObject();
    }
}

bool TweenCore::targetAlive() const {
    // An object marked for removal lingers until the end of the frame; its tweens stop at once.
    return !alive_.expired() && !(object_ && object_->isDestroyed());
}

void TweenCore::advance(float dt) {
    if (done_) {
        return;
    }
    if (!targetAlive()) {
        done_ = true;
        return;
    }
    if (paused || !(dt > 0.f)) {
        return;
    }
    double step = dt;
    if (!started_) {
        waited_ += step;
        if (waited_ + kTimeEpsilon < delay) {
            return;
        }
        step = std::max(0.0, waited_ - delay);
        start();
    }
    played_ += step;
    const int cycles = loops == 0 ? 1 : loops;
    if (!(duration > 0.f)) {
        if (cycles > 0) {
            finish();
        } else {
            driver_->write(1.f, 0); // endless loops of no length just hold the end
        }
        return;
    }
    if (cycles > 0 && played_ + kTimeEpsilon >= static_cast<double>(duration) * cycles) {
        finish();
        return;
    }
    const double position = played_ / duration;
    double whole = std::floor(position);
    double part = position - whole;
    if (whole > 0.0 && part * duration < kTimeEpsilon) {
        // The frame that reaches the end of a cycle shows that end, not the next start.
        whole -= 1.0;
        part = 1.0;
    }
    const auto cycle = static_cast<long long>(whole);
    const auto u = static_cast<float>(part);
    const bool backwards = loopType == LoopType::Yoyo && (cycle % 2) == 1;
    const float t = evaluateEase(ease, backwards ? 1.f - u : u);
    driver_->write(t, loopType == LoopType::Incremental ? static_cast<int>(cycle) : 0);
}

void TweenCore::kill(bool complete) {
    if (done_) {
        return;
    }
    if (complete && targetAlive()) {
        if (!started_) {
            start();
        }
        finish();
        return;
    }
    done_ = true;
}

void TweenCore::start() {
    started_ = true;
    driver_->begin(relative);
}

void TweenCore::finish() {
    const int cycles = std::max(1, loops);
    switch (loopType) {
    case LoopType::Yoyo:
        driver_->write(cycles % 2 == 1 ? 1.f : 0.f, 0);
        break;
    case LoopType::Incremental:
        driver_->write(1.f, cycles - 1);
        break;
    case LoopType::Restart:
        driver_->write(1.f, 0);
        break;
    }
    done_ = true;
    // Taken out first: the callback may start or kill tweens, this one included.
    if (auto callback = std::move(onComplete)) {
        onComplete = nullptr;
        callback();
    }
}

} // namespace platform
