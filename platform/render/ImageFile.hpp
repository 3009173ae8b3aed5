#pragma once

#include "platform/core/Status.hpp"
#include "platform/render/ImageData.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Reads pictures (PNG, and the JPEG, BMP and TGA files stb_image also reads) into 8-bit RGBA.
// A file that is not a picture, is damaged, or is larger than kMaxSide on a side fails with a
// line that names the file and says why; nothing is half decoded.
class ImageFile {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    static Result<ImageData> load(const std::filesystem::path& path);
    // The size of a picture from its header alone: an ImageData with no pixels. Fails as load()
    // does on a file that is not a picture or is too large; a damaged body is not seen. A size
    // read before and kept (ImageFileSizes) is given without opening the file.
    static Result<ImageData> loadSize(const std::filesystem::path& path);
    // What content loading reads of its pictures: everything (the default, so that a damaged
    // picture is a fault of the content when it loads), or, in a process that draws nothing,
    // only their size (loadSize): drawing reads a file itself when it has no pixels for it.
    static void setDecodeAtLoad(bool decode);
    static bool decodeAtLoad();
    // load() or loadSize(), as decodeAtLoad() says.
    static Result<ImageData> loadForContent(const std::filesystem::path& path);
    // Why load() refused `path`: its failure message without the file name in front (for a
    // fault line that names the file already).
    static std::string reason(const Status& failure, const std::filesystem::path& path);
    // `what` names the bytes in the failure message (a file name, "memory").
    static Result<ImageData> decode(const unsigned char* bytes, std::size_t size,
                                    const std::string& what = "picture");
};

} // namespace platform
