/*
 * Tweens live in two lists: add() puts a new one in incoming_, and update() moves it into tweens_,
 * advances the whole list by index and then drops the tweens that report done. Killing only marks
 * a tween as done, so killTarget() and killAll() leave both lists in place. A killed tween stays
 * there, not counted by activeCount(), until the next update() sweeps it out.
 */
#include "platform/tween/TweenSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/tween/TweenCore.hpp"

#include <algorithm>

namespace platform {

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() = default;

void TweenSystem::update(float deltaTime) {
    // Without an engine the given frame time stands in for the unscaled one.
    const float unscaled = Engine::exists() ? Engine::current().unscaledDeltaTime() : deltaTime;
    for (auto& t : incoming_) {
        tweens_.push_back(std::move(t));
    }
    incoming_.clear();
    // Completions may add tweens (they wait in incoming_) or kill any tween (a flag), so the
    // list keeps its shape during the pass.
    for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
        TweenCore& t = *tweens_[i];
        t.advance(t.unscaledTime ? unscaled : deltaTime);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return t->done(); });
}

void TweenSystem::add(std::shared_ptr<TweenCore> tween) {
    if (tween) {
        incoming_.push_back(std::move(tween));
    }
}

int TweenSystem::killTarget(const Object& target, bool complete) {
    int killed = 0;
    // Indices, not iterators: a completion run here may start new tweens.
    for (auto* list : {&tweens_, &incoming_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // A copy of the pointer, not a reference to the slot: a completion may call add(), and
            // a growing vector would leave such a reference dangling.
            std::shared_ptr<TweenCore> t = (*list)[i];
            // The address of a dead target may be reused by a new object, so the comparison counts
            // only while the tween's own target is alive.
            if (!t->done() && t->targetAlive() && t->target() == &target) {
                t->kill(complete);
                ++killed;
            }
        }
    }
    return killed;
}

void TweenSystem::killAll(bool complete) {
    for (auto* list : {&tweens_, &incoming_}) {
        // The size is read again at each step, so a tween started by a completion here lands in
        // incoming_ and is killed as well.
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<TweenCore> t = (*list)[i];
            t->kill(complete);
        }
    }
}

std::size_t TweenSystem::activeCount() const {
    std::size_t n = 0;
    for (const auto* list : {&tweens_, &incoming_}) {
        n += static_cast<std::size_t>(std::count_if(list->begin(), list->end(), [](const auto& t) {
            return !t->done() && t->targetAlive();
        }));
    }
    return n;
}

} // namespace platform
