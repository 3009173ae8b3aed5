#pragma once

#include "platform/content/FaultList.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// What `coil check` found: every file is good (ok, and a one-line summary), or every fault of
// every bad file, the files in check order.
struct CheckReport {
    bool ok = false;
    std::vector<std::string> badFiles;
    FaultList faults;
    std::string summary;
    std::size_t scenes = 0;
    std::size_t templates = 0;
    std::size_t assets = 0;
};

// Validates a whole content folder, in this order: build.json, the asset files, every template,
// the scenes of the build list, then any other scene file in scenes/. A bad file does not stop
// the check: every file is checked and every fault reported.
class ContentCheck {
public:
    static CheckReport run(const std::filesystem::path& root);
};

inline CheckReport checkAll(const std::filesystem::path& root) {
    return ContentCheck::run(root);
}

} // namespace platform
