#pragma once

#include "platform/core/Status.hpp"

#include <string>
#include <vector>

namespace platform {

// Writes 8-bit RGBA pictures as PNG files (compressed by stb_image_write).
class PngWriter {
public:
    // `rgba` holds height rows of width pixels, top row first. The file is written beside its
    // final name and renamed into place, so a failed write leaves no half file behind.
    static Status write(const std::string& path, int width, int height,
                        const std::vector<unsigned char>& rgba);
    // The file's bytes; empty when there is no picture to encode.
    static std::vector<unsigned char> encode(int width, int height,
                                             const std::vector<unsigned char>& rgba);
};

} // namespace platform
