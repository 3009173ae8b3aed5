/*
 * Checks the store from three sides: what its getters return at once, what a later open reads
 * back, and what a separate SQLite connection finds in the file meanwhile. SaveStore is used
 * through static calls, so the whole process shares one store and each test starts and ends with
 * it closed. Reads are answered with the newest value even while its write is still queued, so a
 * test about the disk has to flush, use a reporting write or reopen before it looks. Lock tests
 * take the write lock on a second connection, and damage tests edit the closed file before opening
 * it again.
 */
#include "platform/storage/SaveStore.hpp"
#include "platform/core/Log.hpp"
#include "tests/storage/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace {

using platform::LogCapture;
using platform::SaveStore;
using storage_test::readFile;
using storage_test::TempFolder;
using storage_test::writeFile;
namespace fs = std::filesystem;

// Common ground for the tests below: a folder for the database and a closed store around each
// test. Without an Open() call a test runs on memory alone.
class Store : public ::testing::Test {
protected:
    // Values written with no store open live in static memory, so closing first keeps one test's
    // keys out of the next.
    void SetUp() override { SaveStore::Close(); }
    void TearDown() override {
        SaveStore::Close();
        // The timeout is set on the class, not on one open store. Tests here change it to 50 ms or
        // ten minutes, so it is put back for whichever test runs next.
        SaveStore::SetBusyTimeout(SaveStore::kDefaultBusyTimeout);
    }
    // Close() commits the queue and forgets memory, so whatever is read after this came from disk.
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void reopen() {
        SaveStore::Close();
        ASSERT_TRUE(SaveStore::Open(folder.path()));
    }
    // Must match the file name the store itself uses inside its folder, since tests open, damage
    // and remove the file by this path.
    fs::path db() const { return folder.file("progress.db"); }

    // Destroyed with the fixture, which googletest does after TearDown(), so the store is already
    // closed when the folder object goes.
    TempFolder folder;
};

// The value rules hold with and without a disk store behind them, and with one still being
// opened on its own thread when the first call comes.
enum class Mode { Memory, Disk, OpeningInBackground };

// Runs each TEST_P below once per Mode, so a value rule written once is checked against all three
// kinds of backing.
class StoreModes : public Store, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        // The override replaces the base version, so it has to be called by hand, and before the
        // open: its Close() would otherwise undo it.
        Store::SetUp();
        if (GetParam() == Mode::Disk) {
            ASSERT_TRUE(SaveStore::Open(folder.path()));
        } else if (GetParam() == Mode::OpeningInBackground) {
            // FinishOpen() is left out on purpose: the first store call in the test body is then
            // the one that meets the unfinished open. Memory mode takes neither branch and opens
            // nothing.
            SaveStore::BeginOpen(folder.path());
        }
    }
};

TEST_P(StoreModes, FreshStoreReadsDefaults) {
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 0);
    EXPECT_EQ(SaveStore::GetInt("UnlockIndexValue", 1), 1);
    EXPECT_EQ(SaveStore::GetFloat("snakeLength"), 0.f);
    EXPECT_EQ(SaveStore::GetString("anything", "x"), "x");
    EXPECT_FALSE(SaveStore::GetBool("started"));
    EXPECT_TRUE(SaveStore::GetBool("started", true));
    // Asking for a value with a default does not create the key, so the reads above leave the
    // store empty.
    EXPECT_FALSE(SaveStore::HasKey("totalScore"));
    EXPECT_TRUE(SaveStore::Entries().empty());
}

TEST_P(StoreModes, KeyHoldsOneKindAndWritingAnotherReplacesIt) {
    SaveStore::SetInt("k", 42);
    EXPECT_EQ(SaveStore::GetInt("k"), 42);
    // A getter of another kind does not convert: the stored 42 read as a float gives the caller's
    // default, -1, and read as a string gives "d".
    EXPECT_EQ(SaveStore::GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(SaveStore::GetString("k", "d"), "d");

    SaveStore::SetFloat("k", 2.5f);
    EXPECT_EQ(SaveStore::GetFloat("k"), 2.5f);
    EXPECT_EQ(SaveStore::GetInt("k", 7), 7);

    SaveStore::SetString("k", "text");
    EXPECT_EQ(SaveStore::GetString("k"), "text");
    EXPECT_EQ(SaveStore::GetFloat("k"), 0.f);
    // Three writes under one key leave a single entry of the last kind, not one entry per kind.
    ASSERT_EQ(SaveStore::Entries().size(), 1u);
    EXPECT_EQ(SaveStore::Find("k")->kind(), SaveStore::Kind::String);
}

TEST_P(StoreModes, KeysAreCaseSensitive) {
    SaveStore::SetInt("LoadCount", 2);
    SaveStore::SetFloat("loadCount", 3.f);
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), 2);
    EXPECT_EQ(SaveStore::GetFloat("loadCount"), 3.f);
    EXPECT_FALSE(SaveStore::HasKey("loadcount"));
}

TEST_P(StoreModes, DeleteRemovesAnyKindAndAbsentIsFine) {
    SaveStore::SetInt("SelectedSnakeIndex", 3);
    SaveStore::SetString("s", "x");
    EXPECT_TRUE(SaveStore::HasKey("SelectedSnakeIndex"));
    SaveStore::DeleteKey("SelectedSnakeIndex");
    EXPECT_TRUE(SaveStore::Erase("s"));
    // Erase() reports whether the store is now without the key, not whether it was there, so an
    // absent key is a success.
    EXPECT_TRUE(SaveStore::Erase("neverThere"));
    EXPECT_FALSE(SaveStore::HasKey("SelectedSnakeIndex"));
    EXPECT_EQ(SaveStore::GetInt("SelectedSnakeIndex", -1), -1);
    EXPECT_FALSE(SaveStore::HasKey("s"));
}

TEST_P(StoreModes, BooleansAreOneAndZero) {
    SaveStore::SetBool("started", true);
    EXPECT_EQ(SaveStore::GetInt("started"), 1);
    EXPECT_TRUE(SaveStore::GetBool("started"));
    SaveStore::SetBool("started", false);
    EXPECT_EQ(SaveStore::GetInt("started"), 0);
    // A stored false wins over a default of true; the default counts only when there is no usable
    // entry.
    EXPECT_FALSE(SaveStore::GetBool("started", true));
    // Booleans share the int kind. SetBool() writes just 1 or 0, but GetBool() takes other nonzero
    // ints, such as -5, as true.
    SaveStore::SetInt("started", -5);
    EXPECT_TRUE(SaveStore::GetBool("started"));
}

// The suite prefix is left empty, and the lambda supplies the last part of each test name, which
// must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(, StoreModes,
                         ::testing::Values(Mode::Memory, Mode::Disk, Mode::OpeningInBackground),
                         [](const auto& info) {
                             return info.param == Mode::Memory ? "Memory"
                                    : info.param == Mode::Disk ? "Disk"
                                                               : "OpeningInBackground";
                         });

// A store opened on its own thread is the one Open() would have given: the first call waits
// for it, reads what the disk holds, and writes reach the disk.
TEST_F(Store, ABackgroundOpenIsWaitedForByTheFirstCall) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetInt("totalScore", 120);
    SaveStore::SetString("name", "coil");
    SaveStore::Close();

    // Written while no store is open, so it exists in memory only and must be gone once the
    // background open has put the disk's contents in its place.
    SaveStore::SetInt("onlyInMemory", 1);
    SaveStore::BeginOpen(folder.path());
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 120);
    EXPECT_FALSE(SaveStore::HasKey("onlyInMemory"));
    EXPECT_TRUE(SaveStore::IsOpen());
    EXPECT_EQ(SaveStore::File(), db());
    // The reads above have already waited for the open; asking for its outcome afterwards still
    // works and gives success.
    EXPECT_TRUE(SaveStore::FinishOpen());
    SaveStore::SetInt("totalScore", 130);
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 130);
    EXPECT_EQ(SaveStore::GetString("name"), "coil");
}

// How a background open went is told by FinishOpen() as Open() would tell it, and what it has to
// log is logged by the call that waited for it, on that call's thread, never before.
TEST_F(Store, ABackgroundOpenReportsAsOpenDoes) {
    // A plain file stands where a parent folder would be needed, so the folder "sub" cannot be
    // created and the open has to fail.
    writeFile(folder.file("plainFile"), "x");
    SaveStore::BeginOpen(folder.file("plainFile") / "sub");
    const platform::Status failed = SaveStore::FinishOpen();
    EXPECT_FALSE(failed);
    // Repeats the same failing open in the foreground, so both ways of opening are held to one
    // wording.
    EXPECT_EQ(failed.message(), SaveStore::Open(folder.file("plainFile") / "sub").message());
    EXPECT_FALSE(SaveStore::IsOpen());
    SaveStore::Close();

    // Damaged content does not make an open fail: the file is moved aside and a fresh store takes
    // its place, which gives one line to log.
    writeFile(db(), "not a database");
    LogCapture log;
    SaveStore::BeginOpen(folder.path());
    // Time for the open to get done, so that a line logged from its own thread would be here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(log.lines().empty());
    // This read waits for the open and so brings out its log line. The fresh store has no such
    // key, hence the default 7.
    EXPECT_EQ(SaveStore::GetInt("totalScore", 7), 7);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind() with position 0 can match only at the start, so this is a "begins with" test; the
    // reason in the brackets is left open.
    EXPECT_EQ(log.lines()[0].rfind("Saved progress file " + db().string() + " is damaged (", 0), 0u)
        << log.lines()[0];
    EXPECT_TRUE(SaveStore::FinishOpen());
    EXPECT_TRUE(SaveStore::FinishOpen()) << "nothing more to tell";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Store, CloseForgetsMemoryAndOpenReplacesIt) {
    SaveStore::SetInt("onlyInMemory", 1);
    EXPECT_FALSE(SaveStore::IsOpen());
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_TRUE(SaveStore::IsOpen());
    EXPECT_EQ(SaveStore::File(), db());
    // Opening replaces what was in memory rather than merging it into the file.
    EXPECT_FALSE(SaveStore::HasKey("onlyInMemory"));
    SaveStore::SetInt("onDisk", 1);
    SaveStore::Close();
    EXPECT_FALSE(SaveStore::IsOpen());
    EXPECT_FALSE(SaveStore::HasKey("onDisk"));
}

// A new store is whole on disk as soon as it is open: a database in WAL mode with its tables,
// and nothing left beside it from its making; a folder with leftovers of an old store beside a
// missing file gets a store all the same.
TEST_F(Store, ANewStoreIsWholeOnDiskOnceOpen) {
    // Used for both stores made below. An ASSERT failing in here ends only the lambda, not the
    // test around it.
    auto check = [&] {
        std::string header = readFile(db());
        // A SQLite database begins with a 100-byte header, so a shorter file cannot be a finished
        // one.
        ASSERT_GE(header.size(), 100u);
        // The length 16 is given because the magic string includes its closing NUL, which a plain
        // C string comparison would drop.
        EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
        // Bytes 18 and 19 of the header are the file format's write and read versions; 2 in both
        // stands for WAL.
        EXPECT_EQ(header[18], 2) << "written in WAL mode";
        EXPECT_EQ(header[19], 2);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // The inner query sorts the names, so the joined text can be compared with one fixed
        // string.
        ASSERT_EQ(sqlite3_prepare_v2(other,
                                     "SELECT group_concat(name) FROM (SELECT name FROM "
                                     "sqlite_schema WHERE type = 'table' ORDER BY name)",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     "entries,journal");
        sqlite3_finalize(stmt);
        sqlite3_close(other);
        // Looks for leftover files with ".new" in their names, in the whole folder and not just
        // next to one expected name.
        for (const auto& e : fs::directory_iterator(folder.path())) {
            EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
        }
    };
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    check();
    SaveStore::SetInt("totalScore", 9);
    SaveStore::Close();
    // A complete database is a whole number of pages, so with 4096-byte pages a remainder would
    // mean a partly written file.
    EXPECT_EQ(fs::file_size(db()) % 4096, 0u);

    // Removed only after Close(). The empty -wal file then plays the leftover of a store whose
    // main file is missing.
    fs::remove(db());
    writeFile(folder.file("progress.db-wal"), "");
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    check();
    // The 9 went with the removed file, and nothing left in the folder may bring it back.
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 0);
    SaveStore::SetInt("totalScore", 10);
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 10);
}

TEST_F(Store, EveryKindPersistsAcrossReopen) {
    // Neither folder level exists yet, so this also shows that Open() creates missing parents.
    ASSERT_TRUE(SaveStore::Open(folder.path() / "nested" / "dir"));
    SaveStore::SetInt("totalScore", 120);
    SaveStore::SetInt("min", std::numeric_limits<int>::min());
    SaveStore::SetInt("max", std::numeric_limits<int>::max());
    SaveStore::SetFloat("loadTime", 0.35f);
    // The explicit length keeps the bytes after the embedded NUL: 4 + 1 + 8 characters and the two
    // bytes of the accented letter make 15.
    SaveStore::SetString("name", std::string("with\0nul and \xc3\xa9", 15));
    SaveStore::SetString("empty", "");
    SaveStore::SetBool("started", true);
    SaveStore::SetIntList("normallevel", {5, 3, 9});
    SaveStore::SetInt("deleted", 1);
    SaveStore::DeleteKey("deleted");
    SaveStore::SetFloat("replaced", 1.f);
    SaveStore::SetInt("replaced", 9);
    SaveStore::Close();

    ASSERT_TRUE(SaveStore::Open(folder.path() / "nested" / "dir"));
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 120);
    EXPECT_EQ(SaveStore::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(SaveStore::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(SaveStore::GetFloat("loadTime"), 0.35f);
    EXPECT_EQ(SaveStore::GetString("name"), std::string("with\0nul and \xc3\xa9", 15));
    EXPECT_TRUE(SaveStore::HasKey("empty"));
    // An empty string is a stored value, so the default "d" must not appear.
    EXPECT_EQ(SaveStore::GetString("empty", "d"), "");
    EXPECT_TRUE(SaveStore::GetBool("started"));
    EXPECT_EQ(SaveStore::GetIntList("normallevel"), (std::vector<int>{5, 3, 9}));
    EXPECT_FALSE(SaveStore::HasKey("deleted"));
    EXPECT_EQ(SaveStore::GetInt("replaced"), 9);
    // Ten different keys were written and one was deleted. The key "replaced" counts once although
    // it was written as two kinds.
    EXPECT_EQ(SaveStore::Entries().size(), 9u);
}

TEST_F(Store, FloatsComeBackBitForBit) {
    // Values that a detour through text, or careless handling of special cases, would change. The
    // last literal is 2^24 + 1, which a float cannot hold, so it is already 16777216 in the table.
    const float table[] = {0.f,
                           -0.f,
                           0.1f,
                           -1.f / 3.f,
                           FLT_MIN,
                           FLT_MAX,
                           -FLT_MAX,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::bit_cast<float>(std::uint32_t{0x7fc01234}), // NaN with payload
                           16777217.f};
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SaveStore::SetFloat("f" + std::to_string(i), table[i]);
    }
    reopen();
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // Compared as bits because NaN is not equal to itself and -0 is equal to 0, so a float
        // comparison would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(SaveStore::GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(table[i]))
            << i;
    }
}

// What a second connection reads from the file for `key`, or nullopt when the row is absent.
std::optional<int> onDisk(const fs::path& file, const char* key) {
    sqlite3* other = nullptr;
    std::optional<int> value;
    // sqlite3_open() usually hands back a handle even when it fails, so the close below stands
    // outside this branch.
    if (sqlite3_open(file.c_str(), &other) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT ival FROM entries WHERE key = ?1", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes SQLite keep the pointer without copying, which works because
            // `key` outlives the statement.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                value = sqlite3_column_int(stmt, 0);
            }
        }
        // Also reached when the prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(other);
    return value;
}

TEST_F(Store, FlushAndTheReportingWritesPutEverythingOnDisk) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetInt("totalGold", 77);
    SaveStore::Flush();
    // A second connection sees the value while the store is still open.
    EXPECT_EQ(onDisk(db(), "totalGold"), 77);
    // Only queued by this call. The Put() that follows must not return before this older write is
    // on disk too.
    SaveStore::SetInt("totalGold", 78);
    ASSERT_TRUE(SaveStore::Put("totalDiamond", 5));
    EXPECT_EQ(onDisk(db(), "totalDiamond"), 5);
    EXPECT_EQ(onDisk(db(), "totalGold"), 78) << "a reporting write waits for the writes before it";
    ASSERT_TRUE(SaveStore::Erase("totalDiamond"));
    EXPECT_EQ(onDisk(db(), "totalDiamond"), std::nullopt);
}

// While another process holds the file's lock the game's writes return at once and reads see
// them; they reach disk, in order, once the lock is let go, and nothing is reported lost.
TEST_F(Store, WritesQueueBehindALockAndReadsSeeThemAtOnce) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetInt("totalScore", 1);
    SaveStore::Flush();
    // Far longer than the test takes, so the queued writes keep waiting for the lock instead of
    // failing with a timeout.
    SaveStore::SetBusyTimeout(std::chrono::minutes(10));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without a write of its own. In WAL mode
    // readers are not blocked by it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    // A waiting writer would hang here until the lock's holder, this thread, let go.
    SaveStore::SetInt("totalScore", 2);
    SaveStore::SetMany({{"totalScore", 3}, {"gone", 1}});
    SaveStore::DeleteKey("gone");
    SaveStore::SetInt("totalScore", 4);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 4);
    EXPECT_FALSE(SaveStore::HasKey("gone"));
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT ival FROM entries WHERE key = 'totalScore'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1) << "nothing can be committed yet";
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Has to come after the COMMIT above: this thread owns the lock, so flushing earlier would
    // wait for something only this thread can release.
    SaveStore::Flush();
    EXPECT_EQ(onDisk(db(), "totalScore"), 4);
    EXPECT_EQ(onDisk(db(), "gone"), std::nullopt);
    // The text after << is evaluated only when the check fails, so lines()[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// Many writes of every kind, one after another with no pause: the file ends up holding exactly
// what memory holds, so no write was dropped or committed out of order, and Close() loses none
// of those still queued.
TEST_F(Store, CloseCommitsEveryQueuedWriteInOrder) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    for (int i = 0; i < 3000; ++i) {
        // 37 and 5 share no factor, so every key meets all five kinds of write within 185 rounds,
        // and later writes keep replacing values of another kind.
        const std::string key = "k" + std::to_string(i % 37);
        switch (i % 5) {
        case 0:
            SaveStore::SetInt(key, i);
            break;
        case 1:
            SaveStore::SetString(key, std::string(static_cast<std::size_t>(i % 300), 's'));
            break;
        case 2:
            SaveStore::DeleteKey(key);
            break;
        case 3:
            SaveStore::SetMany({{key, static_cast<float>(i)}, {"last", i}});
            break;
        default:
            SaveStore::SetIntList(key, {i, -i});
            break;
        }
    }
    // Taken before Close(), which empties memory; this is the state the file must reproduce.
    const std::vector<SaveStore::Entry> expected = SaveStore::Entries();
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    const std::vector<SaveStore::Entry> stored = SaveStore::Entries();
    ASSERT_EQ(stored.size(), expected.size());
    // Comparing by index relies on Entries() giving the same order for the live store and the
    // reopened one.
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].key, expected[i].key);
        EXPECT_EQ(stored[i].value, expected[i].value) << stored[i].key;
    }
    // "last" is written only when i % 5 is 3, and the highest such i below 3000 is 2998.
    EXPECT_EQ(SaveStore::GetInt("last"), 2998);
}

TEST_F(Store, OpenFailsClearlyWhenTheFolderCannotBeMade) {
    writeFile(folder.file("plainFile"), "x");
    const platform::Status opened = SaveStore::Open(folder.file("plainFile") / "sub");
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message().find("plainFile"), std::string::npos) << opened.message();
    EXPECT_FALSE(SaveStore::IsOpen());
    // Play goes on in memory.
    SaveStore::SetInt("totalScore", 5);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 5);

    LogCapture log;
    // An empty folder is refused, and the message names the environment variable that can supply
    // one.
    const platform::Status none = SaveStore::Open("");
    EXPECT_FALSE(none);
    EXPECT_NE(none.message().find("COIL_SAVE_DIR"), std::string::npos) << none.message();
    EXPECT_TRUE(log.lines().empty()) << "the caller reports it";
}

// A batch reaches disk as a whole: written together, and when it cannot be committed (another
// writer holds the lock) none of it is on disk, with one line naming its keys.
TEST_F(Store, ABatchIsOnDiskWholeOrNotAtAll) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    // In a batch nullopt means delete the key. "gone" was never stored, and that must not spoil
    // the rest of the batch.
    SaveStore::SetMany({{"totalDiamond", 90}, {"UnlockIndexValue", 2}, {"gone", std::nullopt}});
    SaveStore::SetInt("stale", 1);
    SaveStore::SetMany({{"stale", std::nullopt}, {"totalScore", 5}});
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalDiamond"), 90);
    EXPECT_EQ(SaveStore::GetInt("UnlockIndexValue"), 2);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 5);
    EXPECT_FALSE(SaveStore::HasKey("stale"));

    // Short, so that the commit gives up while this thread still holds the lock; the expected log
    // line repeats the 50 ms.
    SaveStore::SetBusyTimeout(std::chrono::milliseconds(50));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        SaveStore::SetMany({{"totalDiamond", 40}, {"UnlockIndexValue", 3}});
        // Returns once the queued batch has been tried and given up, so its log line is there to
        // be checked.
        SaveStore::Flush();
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{
                      "Saved progress: could not save totalDiamond, UnlockIndexValue "
                      "to " +
                      db().string() + ": the file is locked by another process (waited 50 ms)"});
        EXPECT_EQ(SaveStore::GetInt("totalDiamond"), 40) << "play goes on with the values";
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The failed batch is not tried again once the lock is free: 40 and 3 lived in memory only,
    // and reopening brings back 90 and 2.
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalDiamond"), 90);
    EXPECT_EQ(SaveStore::GetInt("UnlockIndexValue"), 2);
}

// A second writer holding the lock past the timeout makes a write fail with a clear line; the
// game keeps the value in memory and later writes go through again.
TEST_F(Store, WriteWaitsForTheLockThenReportsIt) {
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    SaveStore::SetBusyTimeout(std::chrono::milliseconds(50));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // One wording serves both routes: a queued write logs it behind a prefix, while Put()
        // returns it bare in its Status.
        const std::string why = "could not save totalScore to " + db().string() +
                                ": the file is locked by another process (waited 50 ms)";
        LogCapture log;
        SaveStore::SetInt("totalScore", 10);
        SaveStore::Flush();
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Saved progress: " + why});
        EXPECT_EQ(SaveStore::GetInt("totalScore"), 10);
        log.clear();
        const platform::Status put = SaveStore::Put("totalScore", 12);
        EXPECT_EQ(put.message(), why);
        EXPECT_TRUE(log.lines().empty()) << "the caller reports it";
        // A failed Put() still changes the value in memory, just as a failed queued write does.
        EXPECT_EQ(SaveStore::GetInt("totalScore"), 12);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(SaveStore::Put("totalScore", 11));
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 11);
}

// One way of spoiling a store's file. `name` becomes part of the test name, so it has to be
// letters and digits; `apply` runs on the closed database.
struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
};

// googletest finds this through the argument's namespace and prints the name in failures, rather
// than the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

// Makes a healthy SQLite database whose `entries` table has the wrong columns, so it passes as
// SQLite but cannot serve as a store.
void makeForeignDatabase(const fs::path& file) {
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE entries(a, b); INSERT INTO entries VALUES(1, 2)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

// Garbles `count` bytes from `offset` on without changing the file's size. The range must lie
// inside the file; otherwise the ASSERT records a failure and the file stays as it was.
void overwrite(const fs::path& file, std::size_t offset, std::size_t count) {
    std::string bytes = readFile(file);
    ASSERT_GE(bytes.size(), offset + count);
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the low byte of a pattern that depends on i alone, so each run writes the
        // same damage: i = 0 gives 0xA5 and i = 1 gives 0x80.
        bytes[offset + i] = static_cast<char>(0xA5 ^ (i * 37));
    }
    writeFile(file, bytes);
}

class DamagedFile : public Store, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideWithOneLineAndPlayStartsFresh) {
    // Enough entries for the table to span several pages, so damage can hit its interior.
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    // 400 values of 40 characters are 16000 bytes before keys and overhead, which cannot fit in
    // three pages of 4096.
    for (int i = 0; i < 400; ++i) {
        SaveStore::SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    }
    SaveStore::Close();
    GetParam().apply(db());
    // Read after the damage was done, since the moved file has to match the damaged bytes and not
    // the healthy ones.
    const std::string damagedBytes = readFile(db());
    // Takes the first number, so the store has to choose damaged-2 and leave this older file as it
    // is.
    writeFile(folder.file("progress.db.damaged-1"), "an older casualty");

    LogCapture log;
    const platform::Status opened = SaveStore::Open(folder.path());
    ASSERT_TRUE(opened) << opened.message();
    const fs::path aside = folder.file("progress.db.damaged-2");
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines()[0];
    EXPECT_EQ(line.rfind("Saved progress file " + db().string() + " is damaged (", 0), 0u) << line;
    EXPECT_NE(line.find("moved it to " + aside.string()), std::string::npos) << line;

    // A plain EXPECT_TRUE, because EXPECT_EQ would print both binary files in full on a failure.
    EXPECT_TRUE(readFile(aside) == damagedBytes) << "moved file differs from the damaged one";
    EXPECT_EQ(readFile(folder.file("progress.db.damaged-1")), "an older casualty");
    EXPECT_TRUE(SaveStore::Entries().empty());
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 0);

    SaveStore::SetInt("totalScore", 3);
    reopen();
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 3);
    // The count is still one after another open, so the replacement store is healthy and the
    // damage is reported once.
    EXPECT_EQ(log.lines().size(), 1u);
}

// The cases reach different depths: 60 bytes is less than SQLite's 100-byte header,
// GarbledTablePage leaves the first page whole and spoils bytes 4116 to 4715 in the second, and
// ForeignTable is intact SQLite with the wrong table.
INSTANTIATE_TEST_SUITE_P(
    , DamagedFile,
    ::testing::Values(
        Damage{"RandomBytes",
               [](const fs::path& db) {
                   std::string bytes(8192, '\0');
                   for (std::size_t i = 0; i < bytes.size(); ++i) {
                       // Computed from the index instead of drawn at random, so a failure can be
                       // repeated.
                       bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
                   }
                   writeFile(db, bytes);
               }},
        Damage{"Text", [](const fs::path& db) { writeFile(db, "player notes, not a store\n"); }},
        Damage{"TruncatedHeader", [](const fs::path& db) { fs::resize_file(db, 60); }},
        Damage{"TruncatedPages",
               [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }},
        Damage{"GarbledTablePage", [](const fs::path& db) { overwrite(db, 4096 + 20, 600); }},
        Damage{"ForeignTable", makeForeignDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, DamagedWalCompanionsMoveWithTheFile) {
    writeFile(db(), "not a database");
    writeFile(folder.file("progress.db-wal"), "wal bytes");
    writeFile(folder.file("progress.db-shm"), "shm bytes");
    LogCapture log;
    ASSERT_TRUE(SaveStore::Open(folder.path()));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(readFile(folder.file("progress.db.damaged-1")), "not a database");
    // SQLite finds a log by the database's name plus "-wal", so the number goes before the suffix
    // to keep the moved pair together.
    EXPECT_EQ(readFile(folder.file("progress.db.damaged-1-wal")), "wal bytes");
    // The shared-memory index is rebuilt by whoever opens the file; only its place matters.
    EXPECT_TRUE(fs::exists(folder.file("progress.db.damaged-1-shm")));
}

TEST_F(Store, DefaultFolderFollowsTheEnvironment) {
    struct Case {
        const char* saveDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // In order of precedence: COIL_SAVE_DIR is used as it stands, then XDG_DATA_HOME, then HOME,
    // the last two with the game's folder added. A relative XDG_DATA_HOME is passed over, empty
    // variables count as unset, and with nothing set the result is an empty path.
    const Case table[] = {
        {"/s", "/x", "/h", "/s"},
        {nullptr, "/x", "/h", "/x/coil-rush"},
        {nullptr, "relative", "/h", "/h/.local/share/coil-rush"},
        {"", "", "/h", "/h/.local/share/coil-rush"},
        {nullptr, nullptr, nullptr, ""},
    };
    // setenv() needs a real string, so a null value in the table is turned into removing the
    // variable.
    auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    // The environment belongs to the whole process, so the values found are kept for putting back.
    // They are copied because the pointer from getenv() may not survive a later setenv().
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"COIL_SAVE_DIR", "XDG_DATA_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const Case& c : table) {
        set("COIL_SAVE_DIR", c.saveDir);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // EXPECT rather than ASSERT, so a wrong row does not skip the loop that restores the
        // environment.
        EXPECT_EQ(SaveStore::DefaultFolder(), fs::path(c.expected)) << c.expected;
    }
    for (const auto& [name, value] : saved) {
        set(name, value ? value->c_str() : nullptr);
    }
}

} // namespace
