#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/Status.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::content {

// Reads JSON text that comes from outside the program: content files, input scripts. A file
// that cannot be read, JSON text with a syntax error, a key given twice in one object, or
// arrays and objects nested deeper than kMaxDepth fail with one line per fault, each
// "name:line:col: what" ("name: what" for a file that cannot be read at all), joined by line
// breaks.
//
// The nesting limit keeps hostile text from exhausting the stack: copying, printing and walking
// a document recurse once per level. Real content nests about twenty levels deep.
class JsonFile {
public:
    static constexpr int kMaxDepth = 512;

    // A content file, `relative` to the content folder `root`; faults name it by `relative`.
    // With `bytes`, also what the file held when it was read (empty when it could not be).
    static Result<Json> read(const std::filesystem::path& root, const std::string& relative,
                             std::string* bytes = nullptr);
    // JSON text from `name`; `firstLine` is the line of `name` the text starts on (an input
    // script parses one line at a time).
    static Result<Json> parse(std::string_view text, std::string_view name, int firstLine = 1);
    // A path from a content file (build list entry, binary file of an asset) that stays inside
    // its folder: relative, with no "..", "." or empty parts.
    static bool safeRelative(std::string_view path);
};

} // namespace platform::content
