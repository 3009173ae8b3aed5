#include "platform/animation/AnimationSystem.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>

namespace platform {

void AnimationSystem::update(float deltaTime) {
    const float unscaled = Engine::exists() ? Engine::current().unscaledDeltaTime() : deltaTime;
    stepping_ = true;
    // Events may switch animators on (appended: they wait for the next frame) or off (their
    // slot is emptied), so the pass goes by index over the animators it started with.
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
        if (Animator* a = animators_[i]) {
            a->step(a->unscaledTime ? unscaled : deltaTime);
        }
    }
    stepping_ = false;
    std::erase(animators_, nullptr);
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
}

void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) {
        return;
    }
    if (stepping_) {
        *it = nullptr;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Animator* a) { return a != nullptr; }));
}

} // namespace platform
