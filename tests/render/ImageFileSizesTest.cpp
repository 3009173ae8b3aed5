#include "platform/render/ImageFileSizes.hpp"
#include "platform/render/ImageFile.hpp"
#include "platform/render/PngWriter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ImageFile;
using platform::ImageFileSizes;
using platform::PngWriter;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageFileSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("coil-sizes-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        kept = folder / "kept" / "pictures";
        ImageFileSizes::setFile(kept);
    }
    void TearDown() override {
        ImageFileSizes::setFile({});
        fs::remove_all(folder);
    }
    // A picture of that size, old enough to be kept: a file's times move in steps of the coarse
    // clock, and one written within the last steps is not.
    fs::path picture(const std::string& name, int w, int h) {
        const fs::path path = folder / name;
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 90);
        EXPECT_TRUE(PngWriter::write(path.string(), w, h, rgba));
        timespec step{};
        clock_getres(CLOCK_REALTIME_COARSE, &step);
        std::this_thread::sleep_for(std::chrono::nanoseconds(3 * step.tv_nsec) +
                                    std::chrono::milliseconds(1));
        return path;
    }
    // The end of a run, and the next one, which knows only what the file of sizes holds.
    void nextRun() const {
        ImageFileSizes::save();
        ImageFileSizes::setFile(kept);
    }
    static std::optional<ImageFileSizes::Size> keptSize(const fs::path& path) {
        const auto stamp = platform::content::FileStamp::of(path);
        EXPECT_TRUE(stamp);
        return stamp ? ImageFileSizes::find(path.string(), *stamp) : std::nullopt;
    }
    static void expectSize(const fs::path& path, int w, int h) {
        const auto size = ImageFile::loadSize(path);
        ASSERT_TRUE(size) << size.message();
        EXPECT_EQ(size->width, w);
        EXPECT_EQ(size->height, h);
        EXPECT_TRUE(size->rgba.empty());
    }

    fs::path folder;
    fs::path kept;
};

// A size read once is known to a later run while the file stays as it was; a file written
// since is read again, and one written too recently to be told apart from its next write is not
// kept at all.
TEST_F(ImageFileSizesTest, AKeptSizeServesOnlyTheFileItWasReadFrom) {
    const fs::path a = picture("a.png", 3, 2);
    const fs::path b = picture("b.png", 7, 5);
    expectSize(a, 3, 2);
    expectSize(b, 7, 5);
    EXPECT_FALSE(keptSize(a)) << "nothing is kept before the run ends";
    nextRun();
    ASSERT_TRUE(keptSize(a));
    EXPECT_EQ(keptSize(a)->width, 3);
    EXPECT_EQ(keptSize(a)->height, 2);
    EXPECT_EQ(keptSize(b)->width, 7);
    expectSize(a, 3, 2);

    // Written again in place, with another size and with the same one.
    ASSERT_TRUE(PngWriter::write(a.string(), 9, 4, std::vector<unsigned char>(9 * 4 * 4, 10)));
    ASSERT_TRUE(PngWriter::write(b.string(), 7, 5, std::vector<unsigned char>(7 * 5 * 4, 1)));
    EXPECT_FALSE(keptSize(a));
    EXPECT_FALSE(keptSize(b));
    expectSize(a, 9, 4);
    expectSize(b, 7, 5);
    nextRun();
    EXPECT_FALSE(keptSize(a));
    EXPECT_FALSE(keptSize(b));
    fs::remove(a);
    EXPECT_FALSE(ImageFile::loadSize(a));
}

// A damaged file of sizes is ignored whole: every size is read from its picture again, and the
// file is made anew.
TEST_F(ImageFileSizesTest, ADamagedFileOfSizesIsIgnored) {
    const fs::path a = picture("a.png", 3, 2);
    expectSize(a, 3, 2);
    ImageFileSizes::save();
    const std::string whole = slurp(kept);
    ASSERT_FALSE(whole.empty());
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    };
    const std::vector<Damage> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string s) { return s.substr(0, s.size() - 5); }},
        {"a size changed",
         [](std::string s) {
             s[s.size() - 20] = static_cast<char>(s[s.size() - 20] + 1);
             return s;
         }},
        {"bytes added", [](std::string s) { return s + "x"; }},
        {"not ours", [](std::string) { return std::string(64, 'z'); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << damage.apply(whole);
        ImageFileSizes::setFile(kept);
        EXPECT_FALSE(keptSize(a));
        expectSize(a, 3, 2);
        ImageFileSizes::save();
        EXPECT_EQ(slurp(kept), whole);
    }
}

} // namespace
