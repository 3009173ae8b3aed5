#include "platform/ui/GamePause.hpp"

#include "platform/ui/UiSystem.hpp"

namespace platform {

Event<PauseCause>& GamePause::requested() {
    if (UiSystem* ui = UiSystem::current()) {
        return ui->pauseRequested();
    }
    // Nothing raises requests without a UiSystem: subscribers simply never hear one.
    static Event<PauseCause> none;
    return none;
}

bool GamePause::isPaused() {
    const UiSystem* ui = UiSystem::current();
    return ui && ui->paused();
}

void GamePause::pause() {
    if (UiSystem* ui = UiSystem::current()) {
        ui->pause();
    }
}

void GamePause::resume() {
    if (UiSystem* ui = UiSystem::current()) {
        ui->resume();
    }
}

} // namespace platform
