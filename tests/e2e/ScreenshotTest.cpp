/*
 * Takes a screenshot in a run started without display variables, then loads the picture and checks
 * its size and its colours. The child process inherits the environment, so sim() has to be called
 * while a NoDisplay object is alive.
 */
#include "CoilProcess.hpp"

#include "platform/render/ImageFile.hpp"

#include <cstdlib>
#include <set>

namespace {

using ScreenshotTest = e2e::CoilProcess;

// Restores the display variables of the test process when it goes.
class NoDisplay {
public:
    NoDisplay() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            // Only variables that were set are remembered, so the destructor does not create one
            // that was absent before.
            if (const char* v = std::getenv(name)) {
                saved_.emplace_back(name, v);
            }
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (const auto& [name, value] : saved_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ScreenshotTest, AHeadlessRunTakesAScreenshotWithoutADisplay) {
    const std::string shot = (saveDir().parent_path() / "shot.png").string();
    // Declared outside the block so that the result outlives NoDisplay and the checks run with the
    // environment restored.
    e2e::Outcome run;
    {
        NoDisplay none;
        run = sim({"--scene", "1", "--seconds", "3", "--screenshot", shot, "--at", "2"});
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const platform::Result<platform::ImageData> picture = platform::ImageFile::load(shot);
    ASSERT_TRUE(picture) << picture.message();
    EXPECT_EQ(picture->width, 720);
    EXPECT_EQ(picture->height, 1280);
    // The level, its people and the HUD: many colours, not a cleared screen.
    std::set<std::uint32_t> colours;
    // Every eighth pixel both ways gives 90 x 160 = 14400 samples, enough to count colours without
    // reading the whole picture.
    for (int y = 0; y < picture->height; y += 8) {
        for (int x = 0; x < picture->width; x += 8) {
            const unsigned char* p = picture->pixel(x, y);
            colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    }
    EXPECT_GE(colours.size(), 50u);
    EXPECT_FALSE(std::filesystem::exists(shot + ".part"));
}

} // namespace
