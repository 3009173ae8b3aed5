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

int runCli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "coil: %s\n%s", error.c_str(), Options::usage());
        return 2;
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
    Simulation simulation(*options);
    return simulation.run();
}

} // namespace app
