/*
 * Gives tests a plain decoded picture, from memory or from a path, with a failure kept as text
 * beside it. Both ways in pass through one conversion, which leaves the size at zero when decoding
 * fails.
 */
#pragma once

#include "platform/render/ImageFile.hpp"

#include <string>
#include <vector>

// Reads back the PNG files the game writes, through the game's own picture reader, for checks
// from the outside.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::string error;

    bool ok() const { return error.empty() && width > 0; }
    // Four bytes a pixel, row after row; x must be below width and y below height, and the pointer
    // lasts while rgba is unchanged.
    const unsigned char* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }

    static PngImage from(platform::Result<platform::ImageData> decoded) {
        PngImage img;
        if (!decoded) {
            img.error = decoded.message();
            return img;
        }
        img.width = decoded->width;
        img.height = decoded->height;
        img.rgba = std::move(decoded->rgba);
        return img;
    }
    static PngImage decode(const std::vector<unsigned char>& file) {
        return from(platform::ImageFile::decode(file.data(), file.size(), "memory"));
    }
    static PngImage read(const std::string& path) { return from(platform::ImageFile::load(path)); }
};
