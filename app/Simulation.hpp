#pragma once

#include "app/Cli.hpp"
#include "app/Options.hpp"

namespace app {

// `coil sim` and `coil play`: runs the game headless with a fixed frame time, an input file or
// the autopilot, and prints the engine log (sim), or in a window (play).
class Simulation {
public:
    explicit Simulation(Options options, ProcessEnd end = ProcessEnd::Return)
        : options_(std::move(options)), end_(end) {}
    int run();

private:
    int runHeadless();
    int runWindow();

    Options options_;
    ProcessEnd end_;
};

} // namespace app
