#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// A picture in memory: `height` rows of `width` 8-bit RGBA pixels, top row first.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const unsigned char* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

} // namespace platform
