/*
 * Passes the command line to runCli and returns its result as the exit status.
 */
#include "app/Cli.hpp"

int main(int argc, char** argv) {
    return app::runCli(argc, argv, app::ProcessEnd::Exit);
}
