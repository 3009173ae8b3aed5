/*
 * Turns picture files into 8-bit RGBA pixels, or into a width and height alone, and answers a
 * refusal with a Status whose text starts with the picture's name. Whole reads go from load(),
 * which may get ready pixels from ContentPrefetch, to decode(), where stb_image does the work.
 * Size reads go through loadSize(), which asks ImageFileSizes before it opens the file and records
 * there what it reads. Content loading takes one of the two paths by a process-wide flag, which
 * has to be set before the loading it should affect.
 */
#include "platform/render/ImageFile.hpp"

#include "platform/content/ContentPrefetch.hpp"
#include "platform/render/ImageFileSizes.hpp"

#include <stb/stb_image.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

// Atomic, so one thread may set it while others load content.
std::atomic<bool> decodeContentPictures{true};

// The checks of a picture's header: a size the game reads.
Status checkSide(int w, int h, const std::string& what) {
    if (w <= 0 || h <= 0 || w > ImageFile::kMaxSide || h > ImageFile::kMaxSide) {
        return Status::Fail(what + ": " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels, more than " + std::to_string(ImageFile::kMaxSide) +
                            " on a side");
    }
    return Status::Ok();
}

} // namespace

Result<ImageData> ImageFile::decode(const unsigned char* bytes, std::size_t size,
                                    const std::string& what) {
    if (!bytes || size == 0) {
        return Status::Fail(what + ": empty, not a picture");
    }
    // The second bound keeps the cast to int below from overflowing, as stb_image takes lengths as
    // int; kMaxFileBytes, 64 MiB, is the tighter of the two.
    if (size > kMaxFileBytes || size > static_cast<std::size_t>(INT_MAX)) {
        return Status::Fail(what + ": larger than a picture the game reads");
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // The header first, so a huge picture is refused before anything is allocated for it.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        return Status::Fail(what + ": not a picture the game reads (" + stbi_failure_reason() +
                            ")");
    }
    if (Status side = checkSide(w, h, what); !side) {
        return side;
    }
    // The last argument makes stb_image give four channels whatever the file has, so the copy
    // below can count on 4 bytes a pixel: a 100x50 picture gives 20000.
    unsigned char* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        return Status::Fail(what + ": damaged picture (" + stbi_failure_reason() + ")");
    }
    ImageData image;
    image.width = w;
    image.height = h;
    // The buffer belongs to stb_image and must go back through stbi_image_free, so the pixels are
    // copied out first.
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

Result<ImageData> ImageFile::load(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return Status::Fail(path.string() + ": cannot read: " + ec.message());
    }
    if (size > kMaxFileBytes) {
        return Status::Fail(path.string() + ": larger than a picture the game reads");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return Status::Fail(path.string() + ": cannot read: " + std::strerror(errno));
    }
    // The bytes just read go along with the path; only when no picture comes back are they decoded
    // here.
    if (std::optional<ImageData> ready = content::ContentPrefetch::image(path, bytes)) {
        return std::move(*ready);
    }
    return decode(bytes.data(), bytes.size(), path.string());
}

Result<ImageData> ImageFile::loadSize(const std::filesystem::path& path) {
    // One look at the file says whether its size is known already; anything out of the way
    // (no such file, not a plain file) is told as before.
    struct stat info {};
    const bool plain = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                       info.st_size > 0 && static_cast<std::size_t>(info.st_size) <= kMaxFileBytes;
    // Taken before the header is read: if the file is replaced in between, the size is recorded
    // under the old stamp, and a look-up with the new one misses.
    const content::FileStamp stamp = content::FileStamp::of(info);
    if (plain) {
        if (const std::optional<ImageFileSizes::Size> kept =
                ImageFileSizes::find(path.string(), stamp)) {
            ImageData image;
            image.width = kept->width;
            image.height = kept->height;
            return image;
        }
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return Status::Fail(path.string() + ": cannot read: " + ec.message());
    }
    if (size == 0) {
        return Status::Fail(path.string() + ": empty, not a picture");
    }
    if (size > kMaxFileBytes) {
        return Status::Fail(path.string() + ": larger than a picture the game reads");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return Status::Fail(path.string() + ": cannot read: " + std::strerror(errno));
    }
    int w = 0, h = 0, channels = 0;
    const int known = stbi_info_from_file(file, &w, &h, &channels);
    std::fclose(file);
    if (!known) {
        return Status::Fail(path.string() + ": not a picture the game reads (" +
                            stbi_failure_reason() + ")");
    }
    if (Status side = checkSide(w, h, path.string()); !side) {
        return side;
    }
    // Only sides that passed checkSide are kept, and a kept size is given back without that check,
    // so lowering kMaxSide calls for a new kVersion in ImageFileSizes.cpp.
    if (plain) {
        ImageFileSizes::record(path.string(), stamp, ImageFileSizes::Size{w, h});
    }
    ImageData image;
    image.width = w;
    image.height = h;
    return image;
}

void ImageFile::setDecodeAtLoad(bool decode) {
    decodeContentPictures = decode;
}

bool ImageFile::decodeAtLoad() {
    return decodeContentPictures;
}

// A size-only result has sides but no pixels: ImageData::empty() is false for it, and pixel() must
// not be used on it.
Result<ImageData> ImageFile::loadForContent(const std::filesystem::path& path) {
    return decodeAtLoad() ? load(path) : loadSize(path);
}

std::string ImageFile::reason(const Status& failure, const std::filesystem::path& path) {
    std::string why = failure.message();
    // "a.png: empty, not a picture" becomes "empty, not a picture"; a message without that prefix
    // comes back whole. The path must be spelled as it was for the load.
    if (const std::string prefix = path.string() + ": "; why.starts_with(prefix)) {
        why.erase(0, prefix.size());
    }
    return why;
}

} // namespace platform
