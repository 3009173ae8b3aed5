#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Part of `coil check`: the scene tags that the game's code looks up or compares (GameTags)
// against the tags that the objects of a content folder carry, so that a tag renamed or dropped
// on one side only is caught before a level silently misses its objects.
class TagCheck {
public:
    // The tags the code uses that no object of any scene or template carries, in GameTags
    // order; the tags of level kinds the content may lack do not count.
    static std::vector<std::string> missingTags(const std::filesystem::path& root);
    // Writes one line per missing tag, then a closing line, on err; true when none is missing.
    static bool run(const std::filesystem::path& root, std::ostream& err);
};

} // namespace app
