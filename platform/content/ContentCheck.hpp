#pragma once

#include "platform/content/FaultList.hpp"

#include <filesystem>
#include <string>

namespace platform {

// What `coil check` found: either every file is good (ok, and a one-line summary), or the
// first bad file and every fault in it.
struct CheckReport {
    bool ok = false;
    std::string badFile;
    FaultList faults;
    std::string summary;
    std::size_t scenes = 0;
    std::size_t templates = 0;
    std::size_t assets = 0;
};

// Validates a whole content folder, in this order: build.json, the asset files, every template,
// the scenes of the build list, then any other scene file in scenes/. Stops at the first bad
// file.
class ContentCheck {
public:
    static CheckReport run(const std::filesystem::path& root);
};

inline CheckReport checkAll(const std::filesystem::path& root) {
    return ContentCheck::run(root);
}

} // namespace platform
