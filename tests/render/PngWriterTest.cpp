/*
 * Writes PNG files and follows them back in, first through the plain reader and then through the
 * asset library as sprites and video frames. The library tests share a pattern: build a small
 * content folder under the temporary directory, load it, gather the fault texts of its reports,
 * look the assets up by kind and name, and remove the folder. Damaged files sit beside good ones,
 * so a test shows both that the bad asset is refused by name and that its neighbours still load.
 */
#include "PngReader.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/render/ImageFile.hpp"
#include "platform/render/PngWriter.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/VideoClip.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::PngWriter;

TEST(PngWriter, RoundTripsPicturesOfEverySize) {
    // Odd sizes (rows that are no multiple of any word) and a large one.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {128, 128}, {200, 90}, {721, 1283}};
    for (auto [w, h] : sizes) {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // The multiple of 7 alone would repeat every 256 bytes; the slow i / 13 term shifts
            // the pattern, so displaced rows or blocks are unlikely to match.
            rgba[i] = static_cast<unsigned char>(i * 7 + i / 13);
        }
        PngImage img = PngImage::decode(PngWriter::encode(w, h, rgba));
        ASSERT_TRUE(img.ok()) << img.error << " " << w << "x" << h;
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, h);
        EXPECT_EQ(img.rgba, rgba);
    }
}

TEST(PngWriter, FailedWritesLeaveNothingBehind) {
    std::vector<unsigned char> rgba(4 * 4 * 4, 255);
    const platform::Status missing = PngWriter::write("/nonexistent-folder/shot.png", 4, 4, rgba);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message().find("/nonexistent-folder/shot.png"), std::string::npos)
        << missing.message();
    // A 4 by 5 picture needs 80 bytes and the buffer holds 64, so the write is refused.
    EXPECT_FALSE(PngWriter::write("unused.png", 4, 5, rgba)) << "too few pixels";

    auto dir = std::filesystem::temp_directory_path() /
               ("coil-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "shot.png").string();
    const platform::Status written = PngWriter::write(path, 4, 4, rgba);
    ASSERT_TRUE(written) << written.message();
    EXPECT_TRUE(PngImage::read(path).ok());
    // A finished write leaves only the picture under its final name, with no ".part" file beside
    // it.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(dir);
}

TEST(PngWriter, AWrittenPictureLoadsAsASpriteWithEveryPixelAsWritten) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("coil-png-sprite-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, which the library would
    // otherwise load too.
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "pics");
    // Every alpha level and colour channel apart, so a swapped channel or a premultiplied
    // colour shows.
    const int w = 37, h = 23;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel (0, 0) comes out as 0, 0, 255 with alpha 0: a writer or reader that
            // premultiplied would lose the blue. Red reaches 36 * 7 = 252 and green 22 * 11 = 242,
            // so neither wraps; only alpha does.
            unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<unsigned char>(x * 7);
            p[1] = static_cast<unsigned char>(y * 11);
            p[2] = static_cast<unsigned char>(255 - x * 3);
            p[3] = static_cast<unsigned char>((x * 5 + y * 13) % 256);
        }
    }
    const platform::Status written =
        PngWriter::write((root / "assets" / "pics" / "p.png").string(), w, h, rgba);
    ASSERT_TRUE(written) << written.message();
    const std::vector<unsigned char> file = PngWriter::encode(w, h, rgba);
    // Half of a valid file keeps a proper beginning but breaks off later, unlike the text file,
    // which is wrong from its first byte. The stream is a temporary, so the file is flushed and
    // closed at the end of the statement, before the library reads it.
    std::ofstream(root / "assets" / "pics" / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size() / 2));
    std::ofstream(root / "assets" / "pics" / "text.png") << "not a picture";
    std::ofstream(root / "assets" / "pics.json")
        << R"({"kind": "sprite", "assets": {"Pic": {"image": "pics/p.png"},
              "Sized": {"image": "pics/p.png", "size": [64, 32]},
              "Cut": {"image": "pics/cut.png"}, "Text": {"image": "pics/text.png"}}})";

    // The library is shared by the whole process, so the lookups below name this root to get this
    // test's assets. Faults are joined first, which lets a failed lookup print the reason for it.
    auto& library = platform::AssetLibrary::instance();
    std::string faults;
    for (const auto& report : library.load(root)) {
        faults += report.faults.text();
    }
    auto* pic = dynamic_cast<platform::Sprite*>(library.find(root, "sprite", "Pic"));
    ASSERT_NE(pic, nullptr) << faults;
    ASSERT_NE(pic->pixels, nullptr);
    EXPECT_EQ(pic->pixels->width, w);
    EXPECT_EQ(pic->pixels->height, h);
    EXPECT_EQ(pic->pixels->rgba, rgba);
    EXPECT_EQ(pic->size, glm::vec2(w, h)) << "a picture's own size unless the asset gives one";
    auto* sized = dynamic_cast<platform::Sprite*>(library.find(root, "sprite", "Sized"));
    ASSERT_NE(sized, nullptr) << faults;
    // The size given in the asset replaces the picture's 37 by 23.
    EXPECT_EQ(sized->size, glm::vec2(64, 32));

    // A damaged or foreign file is a fault of the content, by name, and no sprite.
    for (const char* bad : {"Cut", "Text"}) {
        // The lookup gives null for a refused asset, while the fault names the asset, the field
        // and what was expected there. The text is matched up to the opening bracket, so the
        // reason inside it may vary.
        EXPECT_EQ(library.find(root, "sprite", bad), nullptr) << bad;
        EXPECT_NE(faults.find(std::string(bad) + ": sprite.image: a PNG picture the game reads ("),
                  std::string::npos)
            << faults;
    }
    fs::remove_all(root);
}

TEST(PngWriter, VideoFramesAreDecodedAtLoadAndADamagedOneIsAFault) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("coil-png-video-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "video");
    // 6 by 4 pixels of four bytes each, all 200; the picture's content does not matter here, only
    // that it comes back whole.
    const std::vector<unsigned char> rgba(6 * 4 * 4, 200);
    const platform::Status written =
        PngWriter::write((root / "assets" / "video" / "f0.png").string(), 6, 4, rgba);
    ASSERT_TRUE(written) << written.message();
    const std::vector<unsigned char> file = PngWriter::encode(6, 4, rgba);
    std::ofstream(root / "assets" / "video" / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size() / 2));
    std::ofstream(root / "assets" / "video.json") << R"({"kind": "video", "assets": {
              "Good": {"length": 1, "frames": ["video/f0.png", "video/f0.png"]},
              "Cut": {"length": 1, "frames": ["video/f0.png", "video/cut.png"]}}})";

    auto& library = platform::AssetLibrary::instance();
    std::string faults;
    for (const auto& report : library.load(root)) {
        faults += report.faults.text();
    }
    auto* good = dynamic_cast<platform::VideoClip*>(library.find(root, "video", "Good"));
    ASSERT_NE(good, nullptr) << faults;
    // The same file named twice still makes two frames: the list is kept as written, without
    // merging duplicates.
    ASSERT_EQ(good->frames().size(), 2u);
    for (const auto& frame : good->frames()) {
        ASSERT_NE(frame->pixels, nullptr);
        EXPECT_EQ(frame->pixels->rgba, rgba);
        EXPECT_EQ(frame->size, glm::vec2(6, 4));
    }
    // One unreadable frame refuses the whole clip, although its first frame is good; the fault
    // names the file at fault.
    EXPECT_EQ(library.find(root, "video", "Cut"), nullptr);
    EXPECT_NE(faults.find("Cut: video.frames: PNG pictures the game reads; \"video/cut.png\" is "
                          "not (damaged picture"),
              std::string::npos)
        << faults;
    fs::remove_all(root);
}

// With decoding at load switched off, sprites and clips still get their sizes but hold no pixels.
// Files that are not pictures must be refused all the same.
TEST(PngWriter, AProcessThatDrawsNothingReadsOnlyThePicturesSizes) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("coil-png-sizes-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "pics");
    const std::vector<unsigned char> rgba(7 * 3 * 4, 90);
    ASSERT_TRUE(PngWriter::write((root / "assets" / "pics" / "p.png").string(), 7, 3, rgba));
    std::ofstream(root / "assets" / "pics" / "text.png") << "not a picture";
    std::ofstream(root / "assets" / "pics.json")
        << R"({"kind": "sprite", "assets": {"Pic": {"image": "pics/p.png"},
              "Text": {"image": "pics/text.png"}}})";
    std::ofstream(root / "assets" / "video.json") << R"({"kind": "video", "assets": {
              "Clip": {"length": 1, "frames": ["pics/p.png"]}}})";

    // This switch is static and so holds for the whole process; it has to be set before the load,
    // which is when pictures are read.
    platform::ImageFile::setDecodeAtLoad(false);
    auto& library = platform::AssetLibrary::instance();
    std::string faults;
    for (const auto& report : library.load(root)) {
        faults += report.faults.text();
    }
    // Set back straight after the load and ahead of the fatal assertions below, since one of them
    // could return early and leave later tests in this process without pixels.
    platform::ImageFile::setDecodeAtLoad(true);

    // The size lays the picture out as before; no pixels are held (drawing reads the file).
    auto* pic = dynamic_cast<platform::Sprite*>(library.find(root, "sprite", "Pic"));
    ASSERT_NE(pic, nullptr) << faults;
    EXPECT_EQ(pic->size, glm::vec2(7, 3));
    EXPECT_EQ(pic->pixels, nullptr);
    auto* clip = dynamic_cast<platform::VideoClip*>(library.find(root, "video", "Clip"));
    ASSERT_NE(clip, nullptr) << faults;
    ASSERT_EQ(clip->frames().size(), 1u);
    // The frame uses the same file as the sprite, so both asset kinds are shown to take the size
    // without decoding.
    EXPECT_EQ(clip->frames()[0]->size, glm::vec2(7, 3));
    EXPECT_EQ(clip->frames()[0]->pixels, nullptr);
    // A file that is no picture is told by its header alone.
    EXPECT_EQ(library.find(root, "sprite", "Text"), nullptr);
    EXPECT_NE(faults.find("Text: sprite.image: a PNG picture the game reads ("), std::string::npos)
        << faults;
    fs::remove_all(root);
}
