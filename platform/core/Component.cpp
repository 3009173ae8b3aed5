/*
 * Passes a component's requests on to the engine, reached through its object's scene. Until the
 * component is attached there is no such route, so setEnabled only records the flag, and the
 * invoke and coroutine calls do nothing.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the engine is told, so that isActiveAndEnabled already uses the new flag
    // during that call.
    enabled_ = enabled;
    if (gameObject_) {
        gameObject_->scene().engine().componentEnabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() &&
           !gameObject_->isDestroyed();
}

void Component::Invoke(std::string_view method, float seconds) {
    if (!gameObject_) {
        return; // not attached to an object yet: nothing could ever run it
    }
    gameObject_->scene().engine().invoke(*this, method, seconds);
}

void Component::StartCoroutine(Routine routine) {
    if (!gameObject_) {
        return; // the routine is dropped with its frame
    }
    gameObject_->scene().engine().startRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    if (!gameObject_) {
        return;
    }
    gameObject_->scene().engine().stopRoutines(*this);
}

} // namespace platform
