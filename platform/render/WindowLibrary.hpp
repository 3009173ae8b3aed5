#pragma once

#include "platform/core/Status.hpp"

namespace platform {

// The window, its OpenGL drawing and the sound device (SDL2, SDL2_mixer, GLEW, OpenGL) are not
// loaded by a headless `coil`: they come in one library of their own, opened here before the
// first window or sound device, so a run without either starts with none of them. Nothing of
// theirs may be called before load() succeeded. A program that links them directly (the tests,
// the benchmarks) has them from the start, and load() then only says so.
class WindowLibrary {
public:
    // Opens the library next to the executable once; later calls give the first answer.
    static Status load();
    static bool loaded();
};

} // namespace platform
