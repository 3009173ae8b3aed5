/*
 * Builds a cache path from the environment alone; nothing on disk is created or checked.
 */
#include "platform/core/CacheFolder.hpp"

#include <cstdlib>

namespace platform {

std::filesystem::path cacheFolder(std::string_view kind) {
    namespace fs = std::filesystem;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // An empty or relative value is passed over like an unset one, so HOME is tried next.
    if (cache && fs::path(cache).is_absolute()) {
        return fs::path(cache) / "coil-rush" / kind;
    }
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) {
        return fs::path(home) / ".cache" / "coil-rush" / kind;
    }
    return {};
}

} // namespace platform
