#pragma once

#include "platform/render/PngWriter.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads back the PNG files the game writes (8-bit RGBA, stored deflate blocks, no filters):
// enough to check a screenshot from the outside, checksums included.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::string error;

    bool ok() const { return error.empty() && width > 0; }
    const unsigned char* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }

    static PngImage decode(const std::vector<unsigned char>& file) {
        PngImage img;
        auto u32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(file[at]) << 24 | file[at + 1] << 16 |
                   file[at + 2] << 8 | file[at + 3];
        };
        const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (file.size() < 8 || !std::equal(magic, magic + 8, file.begin())) {
            img.error = "not a PNG";
            return img;
        }
        std::vector<unsigned char> z;
        std::size_t at = 8;
        while (at + 12 <= file.size()) {
            std::uint32_t len = u32(at);
            std::string type(file.begin() + static_cast<long>(at) + 4,
                             file.begin() + static_cast<long>(at) + 8);
            if (at + 12 + len > file.size()) {
                img.error = "truncated chunk";
                return img;
            }
            if (platform::PngWriter::crc32(file.data() + at + 4, len + 4) != u32(at + 8 + len)) {
                img.error = "bad CRC in " + type;
                return img;
            }
            const unsigned char* data = file.data() + at + 8;
            if (type == "IHDR") {
                img.width = static_cast<int>(u32(at + 8));
                img.height = static_cast<int>(u32(at + 12));
                if (data[8] != 8 || data[9] != 6) {
                    img.error = "not 8-bit RGBA";
                    return img;
                }
            } else if (type == "IDAT") {
                z.insert(z.end(), data, data + len);
            }
            at += 12 + len;
        }
        std::vector<unsigned char> raw;
        std::size_t p = 2;
        bool last = false;
        while (!last && p + 5 <= z.size()) {
            last = z[p] & 1;
            if ((z[p] >> 1) != 0) {
                img.error = "compressed block";
                return img;
            }
            std::size_t n = z[p + 1] | z[p + 2] << 8;
            raw.insert(raw.end(), z.begin() + static_cast<long>(p) + 5,
                       z.begin() + static_cast<long>(p + 5 + n));
            p += 5 + n;
        }
        if (z.size() < p + 4 || platform::PngWriter::adler32(raw.data(), raw.size()) !=
                                    (static_cast<std::uint32_t>(z[p]) << 24 | z[p + 1] << 16 |
                                     z[p + 2] << 8 | z[p + 3])) {
            img.error = "bad Adler-32";
            return img;
        }
        std::size_t row = static_cast<std::size_t>(img.width) * 4;
        if (raw.size() != (row + 1) * static_cast<std::size_t>(img.height)) {
            img.error = "wrong data size";
            return img;
        }
        for (int y = 0; y < img.height; ++y) {
            const unsigned char* r = raw.data() + static_cast<std::size_t>(y) * (row + 1);
            img.rgba.insert(img.rgba.end(), r + 1, r + 1 + row);
        }
        return img;
    }

    static PngImage read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        return decode(bytes);
    }
};
