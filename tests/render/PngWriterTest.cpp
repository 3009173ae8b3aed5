#include "PngReader.hpp"

#include "platform/render/PngWriter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::PngWriter;

TEST(PngWriter, ChecksumsMatchKnownValues) {
    const std::string text = "123456789";
    auto* data = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(PngWriter::crc32(data, text.size()), 0xCBF43926u);
    EXPECT_EQ(PngWriter::adler32(data, text.size()), 0x091E01DEu);
}

TEST(PngWriter, RoundTripsPicturesOfEverySize) {
    // Sizes that put the block boundary of the stored data in awkward places.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {128, 128}, {200, 90}};
    for (auto [w, h] : sizes) {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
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
    EXPECT_FALSE(PngWriter::write("unused.png", 4, 5, rgba)) << "too few pixels";

    auto dir = std::filesystem::temp_directory_path() /
               ("coil-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "shot.png").string();
    const platform::Status written = PngWriter::write(path, 4, 4, rgba);
    ASSERT_TRUE(written) << written.message();
    EXPECT_TRUE(PngImage::read(path).ok());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(dir);
}
