#pragma once

#include "platform/content/FileStamp.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The sizes of pictures whose headers were read before, kept on disk between runs, so that a
// process that draws nothing (ImageFile::loadSize) gets the size of a picture it has seen
// without opening the file.
//
// A size is kept with what the system said of the file when it was read (content::FileStamp) and
// is given only for a file that still says exactly that; a file written so recently that its
// stamp cannot vouch for it is not kept. A kept file that is damaged in any way is ignored
// whole. The file is written beside its final name
// and renamed into place, and only when this run found something it did not hold; it holds the
// pictures this run asked for. Nothing is kept until a file is set.
class ImageFileSizes {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // $XDG_CACHE_HOME/coil-rush/pictures, else $HOME/.cache/coil-rush/pictures; empty when
    // neither is set.
    static std::filesystem::path DefaultFile();
    // Where sizes are kept from now on (read at the first look-up); empty keeps none.
    static void setFile(std::filesystem::path file);

    // The size kept for the picture at `path`, whose file has the stamp `stamp` now.
    static std::optional<Size> find(const std::string& path, const content::FileStamp& stamp);
    // The size read from the header of that picture, after its stamp was taken.
    static void record(const std::string& path, const content::FileStamp& stamp, Size size);
    // Writes what this run asked for, when that is not what the file holds.
    static void save();
};

} // namespace platform
