#pragma once

namespace app {

// How a headless run ends once its summary is out.
enum class ProcessEnd {
    // Every object is destroyed in order and runCli returns (a caller that goes on).
    Return,
    // The store's writes are committed and the output flushed, then the process ends at once,
    // without taking the engine apart object by object (the executable's own main).
    Exit,
};

// The `coil` command line: play | sim | save | check.
int runCli(int argc, char** argv, ProcessEnd end = ProcessEnd::Return);

} // namespace app
