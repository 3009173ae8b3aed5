/*
 * Checks how AudioClip reads WAV files: length, rate and channels from a sound header, and a
 * telling message for a damaged or missing one. wav() builds a file in memory, ClipFile::write()
 * stores it in the test's own folder, and the path it returns goes to AudioClip::load(). The last
 * test takes the shipped clips by name from AssetLibrary and holds them to limits of length and
 * file size.
 */
#include "platform/audio/AudioClip.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentRoot.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order:
// 0x01020304 becomes 04 03 02 01.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// A PCM WAV file with an extra chunk before the samples, as editors often write.
std::string wav(int rate, int channels, std::uint32_t frames) {
    std::string fmt;
    put16(fmt, 1);
    put16(fmt, static_cast<std::uint16_t>(channels));
    put32(fmt, static_cast<std::uint32_t>(rate));
    // Bytes per second, with 2 bytes for each 16-bit sample: 44100 Hz in stereo gives 44100 * 2 *
    // 2 = 176400.
    put32(fmt, static_cast<std::uint32_t>(rate * channels * 2));
    put16(fmt, static_cast<std::uint16_t>(channels * 2));
    put16(fmt, 16);
    std::string body = "WAVEfmt ";
    put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += "LIST";
    // The size leaves out the padding byte, as RIFF demands. A reader that skips only 3 bytes
    // looks for "data" one byte too early.
    put32(body, 3);
    body += std::string("abc") + '\0'; // odd size, padded
    body += "data";
    const std::uint32_t bytes = frames * static_cast<std::uint32_t>(channels) * 2;
    put32(body, bytes);
    body += std::string(bytes, '\0');
    std::string file = "RIFF";
    // The RIFF size counts what follows this field, so the 8 bytes of "RIFF" and the size itself
    // are not in it.
    put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

// Each test writes its files into a folder of its own: CTest runs the tests of this file in
// parallel processes, which must not share file names.
class ClipFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X characters, so it needs a string it can
        // change, and pattern holds the folder's name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "coil_clip_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure without throwing, so a leftover file
        // cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string write(const std::string& bytes) {
        const auto path = folder_ / ("clip_" + std::to_string(++n_) + ".wav");
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the caller loads the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

private:
    int n_ = 0;
    std::filesystem::path folder_;
};

TEST_F(ClipFile, LengthComesFromTheHeader) {
    const auto mono = AudioClip::load("a", write(wav(22050, 1, 11025)));
    ASSERT_TRUE(mono) << mono.message();
    // 11025 frames / 22050 per second = 0.5 s.
    EXPECT_FLOAT_EQ(mono.value()->length(), 0.5f);
    EXPECT_EQ(mono.value()->frequency(), 22050);
    const auto stereo = AudioClip::load("b", write(wav(44100, 2, 66150)));
    ASSERT_TRUE(stereo) << stereo.message();
    // 66150 frames / 44100 = 1.5 s. Counting the samples of both channels as frames would give 3
    // s.
    EXPECT_FLOAT_EQ(stereo.value()->length(), 1.5f);
    EXPECT_EQ(stereo.value()->channels(), 2);
}

TEST_F(ClipFile, DamagedFilesAreRefused) {
    const std::string good = wav(22050, 1, 100);
    struct Case {
        std::string bytes;
        const char* expected;
    };
    // The cut at 20 bytes ends right after the size of the format chunk, so the chunk is announced
    // but its content is gone. The cut at 12 keeps only the RIFF/WAVE header, and the data chunk
    // added to it has size 0 and no format before it.
    const Case cases[] = {
        {"", "RIFF/WAVE"},
        {"RIFF\0\0\0\0AVI LIST", "RIFF/WAVE"},
        {good.substr(0, 20), "format and data"},
        {good.substr(0, 12) + "data" + std::string(8, '\0'), "format and data"},
    };
    for (const Case& c : cases) {
        const auto clip = AudioClip::load("bad", write(c.bytes));
        EXPECT_FALSE(clip);
        EXPECT_NE(clip.message().find(c.expected), std::string::npos) << clip.message();
    }
    const auto none = AudioClip::load("none", "/nonexistent/coil.wav");
    EXPECT_FALSE(none);
    EXPECT_NE(none.message().find("cannot open"), std::string::npos);
}

TEST(ShippedClips, EverySoundCueHasASmallClip) {
    ContentRoot::reset();
    const char* cues[] = {"crush",      "fruitEat",       "skullHitSound", "levelFail",
                          "diamond",    "blastSound",     "eatSound",      "button",
                          "hitSound",   "tutorialSound",  "effect",        "metalExplode",
                          "throwSound", "chestOpenSound", "coinSound",     "bgMusic"};
    for (const char* name : cues) {
        SCOPED_TRACE(name);
        const AudioClip* clip = AssetLibrary::get<AudioClip>(name);
        // A missing clip has to end the test here, as the lines below use the pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 4.f);
        EXPECT_LT(std::filesystem::file_size(clip->path()), 100u * 1024u);
    }
    // The cues that are silenced while the source still sounds must stay short.
    EXPECT_LT(AssetLibrary::get<AudioClip>("crush")->length(), 0.4f);
    EXPECT_LT(AssetLibrary::get<AudioClip>("eatSound")->length(), 0.4f);
}

} // namespace
