#pragma once

#include <filesystem>

namespace platform {

// Where the game's content folder is: the folder set from code (tests), else
// $COIL_CONTENT_DIR, else the content folder of the source tree the game was built from.
class ContentRoot {
public:
    static std::filesystem::path get();
    static void set(std::filesystem::path root);
    // Back to the environment or the built-in folder.
    static void reset();
};

} // namespace platform
