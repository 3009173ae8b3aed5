/*
 * Records in a suspended routine's promise what it waits for: a game time or a later frame.
 */
#include "platform/core/Routine.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    // The promise outlives each wait, so an earlier next-frame wait may have left this set.
    h.promise().waitsFrame = false;
    h.promise().frame = Engine::current().frameCount();
    h.promise().resumeAt = Engine::current().gameTime() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitsFrame = true;
    h.promise().frame = Engine::current().frameCount();
}

} // namespace platform
