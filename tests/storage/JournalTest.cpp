#include "platform/core/Log.hpp"
#include "platform/storage/SaveStore.hpp"
#include "tests/storage/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::Log;
using platform::LogCapture;
using platform::SaveStore;
using storage_test::readFile;
using storage_test::TempFolder;
using storage_test::writeFile;
namespace fs = std::filesystem;

// Another process's hold on the database: no commit of the store can happen while it lives.
class HeldLock {
public:
    explicit HeldLock(const fs::path& db) {
        sqlite3_open(db.c_str(), &db_);
        ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() { release(); }
    bool ok() const { return ok_; }
    void release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

bool hasRow(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT 1 FROM entries WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return found;
}

class Journal : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::Close(); }
    void TearDown() override {
        SaveStore::Close();
        SaveStore::SetBusyTimeout(SaveStore::kDefaultBusyTimeout);
    }
    fs::path db() const { return folder.file("progress.db"); }
    fs::path journal() const { return folder.file("progress.db.journal"); }

    // Runs `writes` in a child process whose writer cannot commit anything (this process
    // holds the database's lock) and kills it the moment the last write has returned.
    void killedWhileHeldBack(const std::function<void()>& writes) {
        int up[2];
        int down[2];
        ASSERT_EQ(pipe(up), 0);
        ASSERT_EQ(pipe(down), 0);
        const fs::path path = folder.path();
        const pid_t child = fork();
        if (child == 0) {
            close(up[0]);
            close(down[1]);
            SaveStore::SetBusyTimeout(std::chrono::minutes(10));
            char byte = SaveStore::Open(path) ? 1 : 0;
            if (write(up[1], &byte, 1) != 1 || read(down[0], &byte, 1) != 1) {
                _exit(4);
            }
            writes();
            if (write(up[1], &byte, 1) != 1) {
                _exit(4);
            }
            for (;;) {
                pause();
            }
        }
        ASSERT_GT(child, 0);
        close(up[1]);
        close(down[0]);
        char byte = 0;
        ASSERT_EQ(read(up[0], &byte, 1), 1);
        ASSERT_EQ(byte, 1) << "the child could not open the store";
        HeldLock lock(db());
        ASSERT_TRUE(lock.ok());
        ASSERT_EQ(write(down[1], &byte, 1), 1);
        ASSERT_EQ(read(up[0], &byte, 1), 1);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        close(up[0]);
        close(down[1]);
    }

    TempFolder folder;
};

// What a stretch of play writes: single writes of every kind, purchases as batches, a key set
// and then deleted, keys written over and over.
void play() {
    int diamonds = 5000;
    for (int i = 1; i <= 400; ++i) {
        SaveStore::SetInt("totalScore", i * 10);
        SaveStore::SetString("note" + std::to_string(i % 13), std::string(i % 300, 'n'));
        if (i % 9 == 0) {
            diamonds -= 7;
            SaveStore::SetMany({{"totalDiamond", diamonds},
                                {"UnlockIndexValueAccess", i / 9},
                                {"offer", std::nullopt}});
        }
        SaveStore::SetFloat("snakeLength", static_cast<float>(i) / 4.f);
        SaveStore::SetInt("offer", i);
        if (i % 5 == 0) {
            SaveStore::DeleteKey("offer");
        }
        SaveStore::SetIntList("normallevel", {i, i + 1});
    }
}

// A process killed while its writer could commit nothing (another process held the file) keeps
// every write that had returned: the next open has all of them, in order, batches whole.
TEST_F(Journal, KilledProcessKeepsEveryReturnedWriteInOrder) {
    play();
    const std::vector<SaveStore::Entry> expected = SaveStore::Entries();
    SaveStore::Close();

    killedWhileHeldBack(play);
    ASSERT_FALSE(hasRow(db(), "totalScore")) << "the writes were to be held back";
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::Entries().size(), expected.size());
    for (const SaveStore::Entry& entry : expected) {
        EXPECT_EQ(SaveStore::Find(entry.key)->value, entry.value) << entry.key;
    }
    // Replayed into the file itself, and the journal is not applied a second time.
    SaveStore::SetInt("offer", 99);
    SaveStore::Close();
    EXPECT_TRUE(hasRow(db(), "totalScore"));
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::GetInt("offer"), 99);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 4000);
}

// A crash after a commit but before the journal let go of its records: opening again must not
// apply them a second time over what happened since (here another process's write).
TEST_F(Journal, ReplaySkipsWhatTheDatabaseAlreadyHas) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetBusyTimeout(std::chrono::minutes(10));
    std::string journaled;
    {
        HeldLock lock(db());
        ASSERT_TRUE(lock.ok());
        SaveStore::SetInt("lastSkin", 1);
        SaveStore::DeleteKey("lastSkin");
        SaveStore::SetInt("totalGold", 2);
        journaled = readFile(journal());
    }
    SaveStore::Close();
    // Later, `coil save` beside the game:
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO entries(key, kind, ival) VALUES('lastSkin', 0, 7);"
                           "UPDATE entries SET ival = 3 WHERE key = 'totalGold'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    writeFile(journal(), journaled);

    LogCapture log;
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::GetInt("lastSkin"), 7);
    EXPECT_EQ(SaveStore::GetInt("totalGold"), 3);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

struct JournalDamage {
    const char* name;
    std::function<void(std::string& bytes)> apply;
    std::vector<std::string> kept; // of the keys written a, b, c in that order
    std::string why;
};

void PrintTo(const JournalDamage& damage, std::ostream* os) {
    *os << damage.name;
}

class DamagedJournal : public Journal, public ::testing::WithParamInterface<JournalDamage> {};

// Whatever happened to the journal, opening says so in one line, keeps the whole records before
// the damage and nothing after it, and never harms what the database holds.
TEST_P(DamagedJournal, IsReportedAndOnlyItsWholeRecordsAreKept) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetInt("before", 1);
    SaveStore::Close();
    killedWhileHeldBack([] {
        SaveStore::SetString("a", "first-record");
        SaveStore::SetString("b", "second-record");
        SaveStore::SetMany({{"c", 3}, {"before", std::nullopt}});
    });
    std::string bytes = readFile(journal());
    GetParam().apply(bytes);
    writeFile(journal(), bytes);

    LogCapture log;
    const platform::Status opened = SaveStore::Open(folder.path());
    ASSERT_TRUE(opened) << opened.message();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Saved progress journal " + journal().string() +
                                       " is damaged (" + GetParam().why,
                                   0),
              0u)
        << log.lines()[0];
    std::vector<std::string> kept;
    for (const char* key : {"a", "b", "c"}) {
        if (SaveStore::HasKey(key)) {
            kept.emplace_back(key);
        }
    }
    EXPECT_EQ(kept, GetParam().kept);
    EXPECT_EQ(SaveStore::HasKey("before"), GetParam().kept.size() < 3);

    SaveStore::SetInt("after", 1);
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(SaveStore::GetInt("after"), 1);
    EXPECT_EQ(log.lines().size(), 1u) << "the damage was left behind";
}

void flipIn(std::string& bytes, const std::string& text) {
    const std::size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] ^= 0x20;
}

INSTANTIATE_TEST_SUITE_P(
    , DamagedJournal,
    ::testing::Values(JournalDamage{"FlippedByteInTheSecondRecord",
                                    [](std::string& bytes) { flipIn(bytes, "second-record"); },
                                    {"a"},
                                    "record 2 fails its checksum"},
                      JournalDamage{"FlippedByteInTheFirstRecord",
                                    [](std::string& bytes) { flipIn(bytes, "first-record"); },
                                    {},
                                    "record 1 fails its checksum"},
                      JournalDamage{"RandomBytes",
                                    [](std::string& bytes) {
                                        for (std::size_t i = 0; i < bytes.size(); ++i) {
                                            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
                                        }
                                    },
                                    {},
                                    "not a journal of ours"},
                      JournalDamage{"CutShort",
                                    [](std::string& bytes) { bytes.resize(bytes.size() / 2); },
                                    {},
                                    "not a journal of ours"},
                      JournalDamage{"EndPastTheRing",
                                    [](std::string& bytes) {
                                        for (std::size_t i = 32; i < 40; ++i) {
                                            bytes[i] = '\x7f';
                                        }
                                    },
                                    {},
                                    "its start and end positions do not fit"}),
    [](const auto& info) { return std::string(info.param.name); });

// When the writer falls so far behind that the journal is full, a write waits for the disk
// rather than being at risk; it says so once, and nothing is lost.
TEST_F(Journal, FullJournalMakesWritesWaitAndLosesNothing) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetBusyTimeout(std::chrono::minutes(10));
    HeldLock lock(db());
    ASSERT_TRUE(lock.ok());
    // The lock is let go only once a write has found the journal full, which therefore cannot
    // drain before that.
    std::mutex mutex;
    std::condition_variable told;
    bool full = false;
    const int sink = Log::addSink([&](std::string_view line) {
        if (line.find("is full") != std::string_view::npos) {
            std::lock_guard guard(mutex);
            full = true;
            told.notify_one();
        }
    });
    std::thread holder([&] {
        std::unique_lock guard(mutex);
        told.wait(guard, [&] { return full; });
        lock.release();
    });
    LogCapture log;
    const std::string page(4000, 'p');
    for (int i = 0; i < 400; ++i) {
        SaveStore::SetString("s" + std::to_string(i), page + std::to_string(i));
    }
    holder.join();
    Log::removeSink(sink);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Saved progress: the journal " + journal().string() +
                                       " is full; writes wait for the disk until it drains"});
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(SaveStore::GetString("s" + std::to_string(i)), page + std::to_string(i));
    }
}

} // namespace
