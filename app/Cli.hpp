#pragma once

namespace app {

// The `coil` command line: play | sim | save | check.
int runCli(int argc, char** argv);

} // namespace app
