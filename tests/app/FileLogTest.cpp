/*
 * Checks that a FileLog copies Log lines into its file at once for as long as it exists, starts
 * that file empty, and reports a path it cannot open through status().
 */
#include "app/FileLog.hpp"

#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read while the log is still open, as after a crash: every line is already on disk.
TEST(FileLog, EveryLineIsOnDiskAsSoonAsItIsWritten) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("coil-filelog-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "coil.log";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the log opens the file.
    std::ofstream(file) << "the last run's lines\n";
    {
        const app::FileLog log(file);
        ASSERT_TRUE(log.status()) << log.status().message();
        EXPECT_EQ(contents(file), "") << "each run starts a new log";
        platform::Log::write("Level 1 started");
        EXPECT_EQ(contents(file), "Level 1 started\n");
        std::thread other([] { platform::Log::write("Ad loaded"); });
        other.join();
        EXPECT_EQ(contents(file), "Level 1 started\nAd loaded\n");
    }
    // The log went out of scope at the brace above, so this line must not reach the file.
    platform::Log::write("after the game");
    EXPECT_EQ(contents(file), "Level 1 started\nAd loaded\n");
    std::filesystem::remove_all(dir);

    const app::FileLog nowhere("/nonexistent-folder/coil.log");
    EXPECT_FALSE(nowhere.status());
    EXPECT_NE(nowhere.status().message().find("/nonexistent-folder/coil.log"), std::string::npos);
    platform::Log::write("goes nowhere, harmlessly");
}

} // namespace
