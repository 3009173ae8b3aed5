#include "app/Cli.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace app {

int runCli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::fprintf(stderr, "coil: not ready yet (%zu arguments)\n", args.size());
    return 2;
}

} // namespace app
