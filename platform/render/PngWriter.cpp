/*
 * Encodes RGBA pixels to PNG in memory and stores the bytes on disk through a temporary file. Both
 * public methods check the picture with whole() first, and write() then takes its bytes from
 * encode(). Failures come back as an empty vector from encode() and as a Status from write().
 */
#include "platform/render/PngWriter.hpp"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// The encoder hands over its output through this callback; appending keeps the bytes in order
// however many calls it makes.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The encoder counts bytes in an int: pictures up to 16384 pixels a side keep every count in
// range (the largest window the game opens).
constexpr int kMaxSide = 16384;

// The largest picture is 16384 x 16384 x 4 = 1073741824 bytes, below the int limit of 2147483647.
// A buffer longer than needed passes.
bool whole(int width, int height, const std::vector<unsigned char>& rgba) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

} // namespace

std::vector<unsigned char> PngWriter::encode(int width, int height,
                                             const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> out;
    if (!whole(width, height, rgba) ||
        !stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4)) {
        return {};
    }
    return out;
}

Status PngWriter::write(const std::string& path, int width, int height,
                        const std::vector<unsigned char>& rgba) {
    auto fail = [](std::string message) { return Status::Fail(std::move(message)); };
    // Checked here too because encode() returns empty both for a bad picture and for a failed
    // encoding, and the messages differ.
    if (!whole(width, height, rgba)) {
        return fail("screenshot: no picture to write");
    }
    const std::vector<unsigned char> bytes = encode(width, height, rgba);
    if (bytes.empty()) {
        return fail("screenshot: cannot encode the picture for " + path);
    }
    std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            return fail("screenshot: cannot write " + path + ": " + std::strerror(errno));
        }
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the check has to follow
        // it.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return fail("screenshot: cannot write " + path);
        }
    }
    std::error_code ec;
    // Replaces an existing file at path only once the new bytes are complete.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("screenshot: cannot write " + path + ": " + ec.message());
    }
    return Status::Ok();
}

} // namespace platform
