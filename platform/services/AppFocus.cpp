/*
 * Keeps the foreground state and the count of resumes for the whole process, fed by the window's
 * focus events or by direct calls.
 */
#include "platform/services/AppFocus.hpp"

#include "platform/render/Window.hpp"

#include <SDL.h>

namespace platform {

void AppFocus::lost() {
    focused_ = false;
}

void AppFocus::regained() {
    // A gain with no loss before it, such as a new window's first focus, is no resume.
    if (!focused_) {
        focused_ = true;
        ++resumes_;
    }
}

void AppFocus::reset() {
    focused_ = true;
    resumes_ = 0;
}

int AppFocus::attachWindow(Window& window) {
    return window.addEventHandler([](const SDL_Event& e) {
        if (e.type != SDL_WINDOWEVENT) {
            return;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            lost();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            regained();
        }
    });
}

} // namespace platform
