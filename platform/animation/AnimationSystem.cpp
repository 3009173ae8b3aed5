#include "platform/animation/AnimationSystem.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>

namespace platform {

void AnimationSystem::update(float deltaTime) {
    const float unscaled = Engine::exists() ? Engine::current().unscaledDeltaTime() : deltaTime;
    // Events may switch animators on (appended: they wait for the next frame) or off (their
    // slot is emptied), so the pass goes by index over the animators it started with.
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
        if (Animator* a = animators_[i]) {
            a->step(a->unscaledTime ? unscaled : deltaTime);
        }
    }
    compact();
}

// Empty slots go, the rest keep their order (the order animators step and send events in).
void AnimationSystem::compact() {
    if (!holes_) {
        return;
    }
    holes_ = false;
    std::erase(animators_, nullptr);
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        animators_[i]->systemSlot_ = i;
    }
}

bool AnimationSystem::holds(const Animator& animator) const {
    return animator.systemSlot_ < animators_.size() &&
           animators_[animator.systemSlot_] == &animator;
}

void AnimationSystem::add(Animator& animator) {
    if (holds(animator)) {
        return;
    }
    animator.systemSlot_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    if (!holds(animator)) {
        return;
    }
    // Leaving costs the same however many animators there are: the slot is emptied now and
    // the list closed up after the next pass.
    animators_[animator.systemSlot_] = nullptr;
    holes_ = true;
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Animator* a) { return a != nullptr; }));
}

} // namespace platform
