#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class InputSystem;
class Window;

// The window's input: turns SDL's touch, mouse, key and game-pad events into InputSystem
// events (pixels of the drawable area, origin bottom left). SDL's own mouse events made up
// from touches are ignored: the InputSystem lets the first finger act as the mouse itself.
class SdlInputSource {
public:
    SdlInputSource(Window& window, InputSystem& input);
    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

private:
    void handle(const SDL_Event& e);
    glm::vec2 fromWindow(int x, int y) const;
    glm::vec2 fromTouch(float x, float y) const;
    int fingerFor(std::int64_t sdlFinger, bool create);
    void openPad(int deviceIndex);
    void closePad(int instanceId);

    Window& window_;
    InputSystem& input_;
    int handler_ = 0;
    bool padsStarted_ = false;
    std::map<std::int64_t, int> fingers_;
    std::vector<_SDL_GameController*> pads_;
    glm::vec2 stick_{0.f};
};

} // namespace platform
