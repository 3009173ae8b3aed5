#include "platform/storage/SaveStore.hpp"
#include "tests/storage/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::SaveStore;
using storage_test::TempFolder;
namespace fs = std::filesystem;

std::string integrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs `body` in a child process that never returns into the test runner.
template <typename Body> pid_t spawn(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    return pid;
}

class Processes : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::Close(); }
    void TearDown() override { SaveStore::Close(); }
    TempFolder folder;
};

// The child counts up, writing each value and then telling us it is committed. Killed at an
// arbitrary moment, the file must be intact and hold the last reported value, or the one after
// it whose commit landed before the report could be sent. Strings of changing length ride
// along so that commits touch more than one page.
TEST_F(Processes, KilledWriterLosesAtMostTheWriteInFlight) {
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const fs::path path = folder.path();
        const pid_t child = spawn([&] {
            close(fds[0]);
            if (!SaveStore::Open(path)) {
                return 3;
            }
            for (int i = SaveStore::GetInt("counter") + 1;; ++i) {
                SaveStore::SetString("note" + std::to_string(i % 50), std::string(i % 700, 'n'));
                if (!SaveStore::Put("counter", i) || !writeAll(fds[1], &i, sizeof i)) {
                    return 4;
                }
            }
        });
        ASSERT_GT(child, 0);
        close(fds[1]);

        int last = -1;
        int value = 0;
        const int killAfter = 200 + round * 173;
        for (int n = 0; n < killAfter && read(fds[0], &value, sizeof value) == sizeof value; ++n) {
            last = value;
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself with " << status;
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            last = value;
        }
        close(fds[0]);
        ASSERT_GT(last, 0);

        EXPECT_EQ(integrityCheck(folder.file("progress.db")), "ok");
        ASSERT_TRUE(SaveStore::Open(folder.path()));
        const int stored = SaveStore::GetInt("counter");
        EXPECT_TRUE(stored == last || stored == last + 1) << stored << " after " << last;
        SaveStore::Close();
    }
}

// A purchase takes its price and records the item in one batch. The child buys one item after
// another; killed at any moment, the store must hold a whole number of purchases: what is left
// of the diamonds and the items owned always add up to what it started with.
TEST_F(Processes, KilledBuyerKeepsEitherTheDiamondsOrTheItem) {
    constexpr int kStart = 10000000;
    constexpr int kPrice = 7;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const fs::path path = folder.path();
        const pid_t child = spawn([&] {
            close(fds[0]);
            if (!SaveStore::Open(path)) {
                return 3;
            }
            int diamonds = SaveStore::GetInt("totalDiamond", kStart);
            for (int owned = SaveStore::GetInt("UnlockIndexValueAccess") + 1;; ++owned) {
                diamonds -= kPrice;
                const platform::Status bought =
                    SaveStore::PutMany({{"totalDiamond", diamonds},
                                        {"note", std::string(owned % 900, 'n')},
                                        {"UnlockIndexValueAccess", owned}});
                if (!bought || !writeAll(fds[1], &owned, sizeof owned)) {
                    return 4;
                }
            }
        });
        ASSERT_GT(child, 0);
        close(fds[1]);
        int last = -1;
        int value = 0;
        for (int n = 0; n < 150 + round * 211 && read(fds[0], &value, sizeof value) == sizeof value;
             ++n) {
            last = value;
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself with " << status;
        close(fds[0]);
        ASSERT_GT(last, 0);

        EXPECT_EQ(integrityCheck(folder.file("progress.db")), "ok");
        ASSERT_TRUE(SaveStore::Open(folder.path()));
        const int owned = SaveStore::GetInt("UnlockIndexValueAccess");
        EXPECT_GE(owned, last);
        EXPECT_EQ(SaveStore::GetInt("totalDiamond") + owned * kPrice, kStart)
            << "a purchase was half saved";
        EXPECT_EQ(SaveStore::GetString("note").size(), static_cast<std::size_t>(owned % 900));
        SaveStore::Close();
    }
}

// A game that returns from main without closing the store, straight after a burst of writes:
// the end of the process commits everything still queued.
TEST_F(Processes, EndingWithoutCloseKeepsEveryWrite) {
    const fs::path path = folder.path();
    std::fflush(nullptr); // nothing of ours is printed twice by the child's exit
    const pid_t child = spawn([&] {
        if (!SaveStore::Open(path)) {
            return 3;
        }
        for (int i = 0; i < 2000; ++i) {
            SaveStore::SetInt("k" + std::to_string(i % 100), i);
            SaveStore::SetMany({{"counter", i}, {"note", std::string(i % 500, 'n')}});
        }
        std::exit(0);
    });
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::GetInt("counter"), 1999);
    EXPECT_EQ(SaveStore::GetString("note").size(), 1999u % 500);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(SaveStore::GetInt("k" + std::to_string(i)), 1900 + i);
    }
}

// Two processes writing the same folder at once: every write of both is kept.
TEST_F(Processes, TwoWritersShareOneFolder) {
    constexpr int kWrites = 300;
    const fs::path path = folder.path();
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = spawn([&, c] {
            if (!SaveStore::Open(path)) {
                return 3;
            }
            const std::string prefix = c == 0 ? "a" : "b";
            for (int i = 0; i < kWrites; ++i) {
                if (!SaveStore::Put(prefix + std::to_string(i), i) ||
                    !SaveStore::Put("shared", i)) {
                    return 4;
                }
            }
            SaveStore::Close();
            return 0;
        });
        ASSERT_GT(children[c], 0);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(integrityCheck(folder.file("progress.db")), "ok");
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(SaveStore::GetInt("a" + std::to_string(i), -1), i);
        EXPECT_EQ(SaveStore::GetInt("b" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(SaveStore::GetInt("shared"), kWrites - 1);
}

// The process that made the file writes on after the other one has closed: its first commit
// puts the new file on disk, which must keep the connection's hold on the file, or the other
// process takes itself for the last one open and deletes the log the first still commits to.
TEST_F(Processes, MakerWritesOnAfterTheOtherProcessCloses) {
    const fs::path path = folder.path();
    int toMaker[2];
    int fromMaker[2];
    ASSERT_EQ(pipe(toMaker), 0);
    ASSERT_EQ(pipe(fromMaker), 0);
    const pid_t maker = spawn([&] {
        close(toMaker[1]);
        close(fromMaker[0]);
        char go = 0;
        if (!SaveStore::Open(path) || !SaveStore::Put("first", 1) ||
            !writeAll(fromMaker[1], "1", 1) || read(toMaker[0], &go, 1) != 1) {
            return 3;
        }
        for (int i = 0; i < 50; ++i) {
            if (!SaveStore::Put("later" + std::to_string(i), i)) {
                return 4;
            }
        }
        SaveStore::Close();
        return 0;
    });
    ASSERT_GT(maker, 0);
    close(toMaker[0]);
    close(fromMaker[1]);
    char ready = 0;
    ASSERT_EQ(read(fromMaker[0], &ready, 1), 1);
    const pid_t other = spawn([&] {
        if (!SaveStore::Open(path) || !SaveStore::Put("other", 2)) {
            return 3;
        }
        SaveStore::Close();
        return 0;
    });
    ASSERT_GT(other, 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(folder.file("progress.db-wal")))
        << "the other process closed as if it were the last one open";
    ASSERT_TRUE(writeAll(toMaker[1], "2", 1));
    ASSERT_EQ(waitpid(maker, &status, 0), maker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(toMaker[1]);
    close(fromMaker[0]);

    EXPECT_EQ(integrityCheck(folder.file("progress.db")), "ok");
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::GetInt("first"), 1);
    EXPECT_EQ(SaveStore::GetInt("other"), 2);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(SaveStore::GetInt("later" + std::to_string(i), -1), i);
    }
}

} // namespace
