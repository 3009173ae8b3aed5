#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `coil levels`: the campaign, one JSON object a line for every scene of the build list, in
// build order: {"index":3,"scene":"Level3","kinds":["sizebyhit","keys"],"targets":12,
// "timeLimit":null}. Each scene is built as the game builds it, but no hook runs; its kinds come
// from its GameManager's flags and the components it holds (LevelKinds). Returns 0; 1 with the
// faults on err when the content has any; 2 for arguments (it takes none).
int runLevelsCommand(const std::vector<std::string>& args);
int runLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
