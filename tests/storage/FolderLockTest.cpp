/*
 * Exercises the exclusive hold on a save folder, with real folders and, in one case, a forked
 * process. Acquire gives a result that tests true and carries the hold, or tests false and carries
 * a message. The hold ends with the object owning it or with its process.
 */
#include "platform/storage/FolderLock.hpp"
#include "tests/storage/TempFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FolderLock;
using storage_test::TempFolder;

TEST(FolderLock, OneHolderAtATimeAndTheNextIsToldWhoHasIt) {
    TempFolder folder;
    auto first = FolderLock::Acquire(folder.path() / "save");
    ASSERT_TRUE(first) << first.message();
    const auto second = FolderLock::Acquire(folder.path() / "save");
    ASSERT_FALSE(second);
    // The holder named is this very process: a second attempt is refused even within one process.
    EXPECT_EQ(second.message(), "the saved progress folder " + (folder.path() / "save").string() +
                                    " is in use by another running game (process " +
                                    std::to_string(getpid()) +
                                    "); close it first, or give this one another folder with "
                                    "--save DIR");
    // Moving the hold keeps it; dropping it frees the folder.
    FolderLock moved = std::move(first.value());
    EXPECT_FALSE(FolderLock::Acquire(folder.path() / "save"));
    { FolderLock gone = std::move(moved); }
    EXPECT_TRUE(FolderLock::Acquire(folder.path() / "save"));
}

TEST(FolderLock, AKilledHolderNeverLeavesTheFolderLocked) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        auto hold = FolderLock::Acquire(folder.path());
        const char ok = hold ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        // The child sits on its hold until SIGKILL, so no destructor gets to release it.
        pause();
        _exit(0);
    }
    // With this write end closed, a child that dies early makes the read return 0 instead of
    // blocking forever.
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 1);
    EXPECT_FALSE(FolderLock::Acquire(folder.path()));
    kill(child, SIGKILL);
    int status = 0;
    // kill only sends the signal; the wait makes sure the child is gone before the next Acquire.
    waitpid(child, &status, 0);
    EXPECT_TRUE(FolderLock::Acquire(folder.path()));
}

TEST(FolderLock, AFolderThatCannotBeMadeSaysWhy) {
    TempFolder folder;
    storage_test::writeFile(folder.file("plainFile"), "x");
    // A plain file stands where the parent folder should be, so "save" cannot be created.
    const auto hold = FolderLock::Acquire(folder.file("plainFile") / "save");
    ASSERT_FALSE(hold);
    EXPECT_NE(hold.message().find("plainFile"), std::string::npos) << hold.message();
}

} // namespace
