/*
 * Parses the command line and hands control to one command, whose result becomes the exit status.
 * Parse errors give 2, and version and help requests are answered before any command runs.
 */
#include "app/Cli.hpp"

#include "app/CheckCommand.hpp"
#include "app/LevelsCommand.hpp"
#include "app/Options.hpp"
#include "app/SaveCommand.hpp"
#include "app/Simulation.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace app {

int runCli(int argc, char** argv, ProcessEnd end) {
    // Skips the program name, so `argc` must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::Result<Options> options = Options::parse(args);
    if (!options) {
        std::fprintf(stderr, "coil: %s\n%s", options.message().c_str(), Options::usage());
        return 2;
    }
    if (options->wantsVersion) {
        std::printf("%s\n", Options::version().c_str());
        return 0;
    }
    if (options->wantsHelp) {
        std::fputs(Options::help(options->command).c_str(), stdout);
        return 0;
    }
    if (options->command == "save") {
        return runSaveCommand(options->rest);
    }
    if (options->command == "check") {
        return runCheckCommand(options->rest);
    }
    if (options->command == "levels") {
        return runLevelsCommand(options->rest);
    }
    // Any command not matched above ends up here, and only this path uses `end`.
    Simulation simulation(options.value(), end);
    return simulation.run();
}

} // namespace app
