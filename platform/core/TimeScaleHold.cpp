#include "platform/core/TimeScaleHold.hpp"

#include "platform/core/Engine.hpp"

#include <utility>

namespace platform {

TimeScaleHold::TimeScaleHold(float scale) {
    if (Engine::exists()) {
        engine_ = &Engine::current();
        id_ = engine_->holdTimeScale(scale);
    }
}

TimeScaleHold::TimeScaleHold(TimeScaleHold&& other) noexcept
    : engine_(std::exchange(other.engine_, nullptr)), id_(std::exchange(other.id_, 0)) {}

TimeScaleHold& TimeScaleHold::operator=(TimeScaleHold&& other) noexcept {
    if (this != &other) {
        reset();
        engine_ = std::exchange(other.engine_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void TimeScaleHold::reset() {
    // The engine the hold was taken on, if it still runs (engines come and go in tests).
    if (id_ != 0 && Engine::exists() && &Engine::current() == engine_) {
        engine_->releaseTimeScale(id_);
    }
    engine_ = nullptr;
    id_ = 0;
}

} // namespace platform
