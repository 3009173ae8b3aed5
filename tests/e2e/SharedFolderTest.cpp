#include "CoilProcess.hpp"

#include "platform/storage/FolderLock.hpp"

namespace {

using SharedFolder = e2e::CoilProcess;

// The test holds the folder exactly as a running game does.
TEST_F(SharedFolder, ASecondGameIsRefusedWhileTheSaveCommandStillWorks) {
    {
        const auto game = platform::FolderLock::Acquire(saveDir());
        ASSERT_TRUE(game) << game.message();

        const e2e::Outcome second = sim({"--scene", "1", "--seconds", "1"});
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_NE(second.err.find("coil: the saved progress folder " + saveDir().string() +
                                  " is in use by another running game"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(second.out, "");

        store("totalScore", "int", "40");
        EXPECT_EQ(saved("totalScore"), "40");
    }
    // The game has ended: the next one plays with what was stored beside it.
    const e2e::Outcome after = sim({"--scene", "0", "--seconds", "1"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.summary()["totalGold"], 40) << after.out;
}

} // namespace
