/*
 * Builds sound clips from content entries, reading just enough of a WAV header to know how long
 * each one plays. The entry loader checks the volume first, then hands the file to the header
 * reader, which walks the chunks until it has the sample layout and the byte count of the audio.
 * The samples themselves are not read. If either step fails, no clip comes back.
 */
#include "platform/audio/AudioClip.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
// 24 as an int would reach the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// {"kind": "clip", "assets": {"crush": {"file": "audio/crush.wav", "volume": 0.8}}}
std::unique_ptr<Asset> loadClip(const AssetEntry& entry) {
    entry.allowKeys({"file", "volume"});
    const float volume = entry.number("volume", 1.f);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0.f && volume <= 1.f)) {
        entry.fieldFault("volume", "a number from 0 to 1");
        return nullptr;
    }
    const std::filesystem::path file = entry.binaryFile("file");
    if (file.empty()) {
        return nullptr;
    }
    Result<std::unique_ptr<AudioClip>> clip = AudioClip::load(entry.name(), file.string());
    if (!clip) {
        entry.fieldFault("file", clip.message());
        return nullptr;
    }
    clip.value()->setVolume(volume);
    return std::move(clip.value());
}

} // namespace

COIL_REGISTER_ASSET_KIND(AudioClip::kKind, loadClip)

Result<std::unique_ptr<AudioClip>> AudioClip::load(std::string name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Status::Fail("a readable WAV file (cannot open " + path + ")");
    }
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return Status::Fail("a RIFF/WAVE file");
    }
    int format = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    std::uint64_t dataBytes = 0;
    bool haveData = false;
    // Walk the chunks; only "fmt " and the size of "data" matter.
    for (int guard = 0; guard < 64 && !(haveFormat && haveData); ++guard) {
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
            break;
        }
        const std::uint32_t size = le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            // The fields read below lie within the first 14 bytes, so 16 cover them, and 64 is the
            // size of the buffer the chunk is read into.
            if (size < 16 || size > 64) {
                return Status::Fail("a WAV format chunk of 16 to 64 bytes");
            }
            std::array<unsigned char, 64> fmt{};
            if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) {
                break;
            }
            format = le16(fmt.data());
            channels = le16(fmt.data() + 2);
            rate = le32(fmt.data() + 4);
            blockAlign = le16(fmt.data() + 12);
            haveFormat = true;
            // Chunks are padded to an even length and the size leaves the pad byte out; without
            // this skip the next header would be read one byte early.
            if (size % 2 == 1) {
                in.ignore(1);
            }
            continue;
        }
        if (std::memcmp(header.data(), "data", 4) == 0) {
            // The walk ends here even if no format has been seen, so the format chunk must come
            // before the data.
            dataBytes = size;
            haveData = true;
            break;
        }
        in.ignore(static_cast<std::streamsize>(size) + (size % 2));
    }
    if (!haveFormat || !haveData) {
        return Status::Fail("a WAV file with format and data chunks");
    }
    // PCM, IEEE float, or the extensible wrapper around either.
    if ((format != 1 && format != 3 && format != 0xFFFE) || channels < 1 || channels > 8 ||
        rate < 1000 || rate > 384000 || blockAlign < 1) {
        return Status::Fail("a PCM WAV file (1 to 8 channels, 1000 to 384000 Hz)");
    }
    // Whole frames only: 44100 bytes at 2 bytes a frame are 22050 frames, or 1 second at 22050 Hz.
    // The blockAlign check above rules out a division by zero.
    const double frames = static_cast<double>(dataBytes / static_cast<std::uint64_t>(blockAlign));
    const float length = static_cast<float>(frames / static_cast<double>(rate));
    return std::make_unique<AudioClip>(std::move(name), length, path, static_cast<int>(rate),
                                       channels);
}

} // namespace platform
