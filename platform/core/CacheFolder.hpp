#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The folder of the game's caches for one kind of kept work ("navmesh", "content", ...):
// $XDG_CACHE_HOME/coil-rush/KIND, else ~/.cache/coil-rush/KIND; empty (nothing is kept) when
// neither variable holds an absolute path.
std::filesystem::path cacheFolder(std::string_view kind);

} // namespace platform
