#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct stat;

namespace platform {

// The sizes of pictures whose headers were read before, kept on disk between runs, so that a
// process that draws nothing (ImageFile::loadSize) gets the size of a picture it has seen
// without opening the file.
//
// A size is kept with what the system says of the file (its device, inode, length, and the
// times of its last change and last write) and is given only for a file that still says exactly
// that. Any write to the file changes its change time, which no program can set back; a file
// written so recently that a second write might still carry the same times is not kept. A kept
// file that is damaged in any way is ignored whole. The file is written beside its final name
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

    // The size kept for the picture at `path`, whose file the system describes as `info`.
    static std::optional<Size> find(const std::string& path, const struct stat& info);
    // The size read from the header of that picture.
    static void record(const std::string& path, const struct stat& info, Size size);
    // Writes what this run asked for, when that is not what the file holds.
    static void save();
};

} // namespace platform
