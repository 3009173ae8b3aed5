#pragma once

#include "platform/content/Json.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {
class FaultList;
}

namespace platform::content {

// Reads one content file. A file that cannot be read, or JSON text with a syntax error, becomes
// a fault ("file: ..." or "file:line:col: ...") and false.
class JsonFile {
public:
    static bool read(const std::filesystem::path& root, const std::string& relative, Json& out,
                     FaultList& faults);
    static bool parse(std::string_view text, const std::string& relative, Json& out,
                      FaultList& faults);
    // A path from a content file (build list entry, binary file of an asset) that stays inside
    // its folder: relative, with no "..", "." or empty parts.
    static bool safeRelative(std::string_view path);
};

} // namespace platform::content
