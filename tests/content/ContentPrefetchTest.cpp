/*
 * Runs a content prefetch over a temporary folder and checks that later JSON and image reads match
 * the disk, even when files are rewritten after the prefetch began. The fixture gives the test its
 * own folder, and its helpers fill it with text and flat-coloured pixels. Each round starts the
 * prefetch, rewrites one template and one image, compares the reads, then finishes before the next
 * round starts.
 */
#include "platform/content/ContentPrefetch.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/render/ImageFile.hpp"
#include "platform/render/PngWriter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ImageFile;
using platform::PngWriter;
using platform::content::ContentPrefetch;
using platform::content::JsonFile;

class ContentPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() /
            ("coil-prefetch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path, so an earlier run's leftovers must go
        // first.
        fs::remove_all(root);
        fs::create_directories(root / "templates");
        fs::create_directories(root / "assets" / "icons");
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body before its own finish, so the prefetch is ended
        // here too, before its folder is deleted.
        ContentPrefetch::finish();
        fs::remove_all(root);
    }
    void write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the caller goes on.
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    static std::vector<unsigned char> pixels(unsigned char shade) {
        // Four bytes for each pixel of a 3 by 2 image: 24 bytes, alpha included, all equal to the
        // shade.
        return std::vector<unsigned char>(4 * 3 * 2, shade);
    }

    fs::path root;
};

// Whatever the workers got to, a read gives what the file holds when it is read, faults named
// as the reader names them.
TEST_F(ContentPrefetchTest, ReadsGiveTheFilesAsTheyAreWhenRead) {
    write("templates/Kept.json", R"({"name": "Kept", "n": [1, 2, 3]})");
    write("templates/Changed.json", R"({"name": "Before"})");
    write("templates/Broken.json", "{\"name\": \n  oops}");
    write("assets/icons.json", R"({"kind": "sprite", "assets": {}})");
    ASSERT_TRUE(PngWriter::write((root / "assets/icons/a.png").string(), 3, 2, pixels(200)));
    ASSERT_TRUE(PngWriter::write((root / "assets/icons/b.png").string(), 3, 2, pixels(10)));
    // Taken before any prefetch starts, as the message to compare with in both rounds.
    const std::string brokenAlone = JsonFile::read(root, "templates/Broken.json").message();

    for (int round = 0; round < 2; ++round) { // the second round reads what nobody prefetched
        SCOPED_TRACE(round);
        ContentPrefetch::start(root);
        ContentPrefetch::readTemplates(root);
        // "After" and "Again" are equally long, so in the second round the file's size doesn't
        // give the change away.
        write("templates/Changed.json", round ? R"({"name": "Again"})" : R"({"name": "After"})");
        ASSERT_TRUE(PngWriter::write((root / "assets/icons/b.png").string(), 3, 2,
                                     pixels(round ? 90 : 60)));

        auto kept = JsonFile::read(root, "templates/Kept.json");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept.value().dump(), R"({"name":"Kept","n":[1,2,3]})");
        auto changed = JsonFile::read(root, "templates/Changed.json");
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed.value()["name"], round ? "Again" : "After");
        EXPECT_EQ(JsonFile::read(root, "templates/Broken.json").message(), brokenAlone);
        EXPECT_TRUE(JsonFile::read(root, "assets/icons.json"));

        auto a = ImageFile::load(root / "assets/icons/a.png");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->width, 3);
        EXPECT_EQ(a->rgba, pixels(200));
        auto b = ImageFile::load(root / "assets/icons/b.png");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->rgba, pixels(round ? 90 : 60));
        // Taken once: a second read works from the file again.
        EXPECT_EQ(ImageFile::load(root / "assets/icons/a.png")->rgba, pixels(200));
        ContentPrefetch::finish();
    }
}

} // namespace
