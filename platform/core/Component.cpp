#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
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
    gameObject_->scene().engine().invoke(*this, method, seconds);
}

void Component::StartCoroutine(Routine routine) {
    gameObject_->scene().engine().startRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    gameObject_->scene().engine().stopRoutines(*this);
}

} // namespace platform
