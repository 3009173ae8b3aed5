#include "platform/render/Screen.hpp"

#include <atomic>

namespace platform {

namespace {
// Read by the HUD and game code, written by the window on the same thread; atomics only keep
// a stray reader on another thread well defined.
std::atomic<int> screenWidth{Screen::kDefaultWidth};
std::atomic<int> screenHeight{Screen::kDefaultHeight};
} // namespace

int Screen::width() {
    return screenWidth.load(std::memory_order_relaxed);
}

int Screen::height() {
    return screenHeight.load(std::memory_order_relaxed);
}

void Screen::setSize(int width, int height) {
    screenWidth.store(width > 0 ? width : 1, std::memory_order_relaxed);
    screenHeight.store(height > 0 ? height : 1, std::memory_order_relaxed);
}

} // namespace platform
