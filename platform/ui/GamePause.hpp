#pragma once

#include "platform/core/Event.hpp"

namespace platform {

// What asked for a pause: Escape (when no panel takes it to back out), a game pad's Start (the
// same), or the window losing the focus.
enum class PauseCause { Escape, PadStart, FocusLost };

// The game's pause, as the engine keeps it for the running engine's screen interface (UiSystem).
// Requests are raised in the frame's input step; the game decides what to do with them (show its
// pause screen and pause, or resume when paused). pause() holds the time scale at 0 and pauses
// the music; resume() gives both back exactly as they were (a time scale the game set meanwhile
// included). A scene load ends a pause: the screen that showed it went with its scene. Without a
// UiSystem nothing is ever paused and no request is raised.
class GamePause {
public:
    static Event<PauseCause>& requested();
    static bool isPaused();
    static void pause();
    static void resume();
};

} // namespace platform
