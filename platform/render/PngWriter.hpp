#pragma once

#include "platform/core/Status.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes 8-bit RGBA pictures as PNG files. The image data is stored uncompressed (deflate's
// stored blocks): bigger files, no compression library, and every decoder reads them.
class PngWriter {
public:
    // `rgba` holds height rows of width pixels, top row first. The file is written beside its
    // final name and renamed into place, so a failed write leaves no half file behind.
    static Status write(const std::string& path, int width, int height,
                        const std::vector<unsigned char>& rgba);
    // The file's bytes.
    static std::vector<unsigned char> encode(int width, int height,
                                             const std::vector<unsigned char>& rgba);

    static std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);
    static std::uint32_t adler32(const unsigned char* data, std::size_t size);
};

} // namespace platform
