#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `coil check [--content DIR]`; `args` is everything after `check`. Validates build.json, the
// asset files, every template and every scene of the content folder (DIR, else
// $COIL_CONTENT_DIR, else the built-in one). Returns the exit status: 0 and a one-line summary
// on out when all is good; 1 and every fault of every bad file (one line each, then a closing
// line) on err; 2 for bad arguments (message and usage on err).
int runCheckCommand(const std::vector<std::string>& args);
int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
