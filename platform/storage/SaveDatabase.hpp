#pragma once

#include "platform/core/Status.hpp"
#include "platform/storage/SaveStore.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The disk side of SaveStore: one SQLite file in WAL mode with a single table of entries.
// Every put and erase is one autocommit statement, so it is on disk (as far as a process crash
// is concerned) when the call returns. Statements are prepared once and keys and values are
// always bound, never spliced into SQL. After open() it is used by one thread at a time.
class SaveDatabase {
public:
    struct Opened {
        std::unique_ptr<SaveDatabase> database;
        std::vector<SaveStore::Entry> entries;
        // The sequence number of the last journal record committed (0 for none).
        std::uint64_t journalSeq = 0;
        // What the opener is to log (a damaged file moved aside), in order.
        std::vector<std::string> notices;
    };

    // Opens or creates `file`. A file that is not a healthy store of ours is moved aside as
    // `file`.damaged-N (with its -wal and -shm), which is told in one notice, and a fresh one
    // started. Fails when the file cannot be used at all (no permission, locked too long).
    static Result<Opened> open(const std::filesystem::path& file,
                               std::chrono::milliseconds busyTimeout);

    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    Status put(std::string_view key, const SaveStore::Value& value);
    Status erase(std::string_view key);
    // Every change in one transaction: all of them are on disk when it returns, or none.
    Status apply(const std::vector<SaveStore::Change>& changes);
    // Several batches, in order, in one transaction; with `journalSeq`, the same transaction
    // records it as the last journal record committed.
    Status apply(const std::vector<const std::vector<SaveStore::Change>*>& batches,
                 std::optional<std::uint64_t> journalSeq = std::nullopt);
    void setBusyTimeout(std::chrono::milliseconds timeout);
    const std::filesystem::path& file() const { return file_; }

private:
    enum class Outcome { Ok, Damaged, Failed };

    SaveDatabase() = default;
    // One try at opening file_: Damaged means the file itself is bad and may be moved aside.
    Outcome connect(Opened& opened, std::string& reason);
    // A damaged file is closed without folding its WAL in, so it is moved aside as found.
    // Within the opening transaction: checks that the file holds our table, making it in a
    // new file.
    Outcome adopt(std::string& reason);
    void closeHandle(bool damaged);
    // Makes a store where there is no file at all: our tables in an empty database in WAL mode,
    // made beside its name without a rollback journal or a sync and linked into place, instead
    // of being made through SQLite's journal (two writes and four syncs) before anything may use
    // it. False when it could not, or when another process got there first; the file is then
    // made or taken as found.
    bool makeFresh();
    // A file made by makeFresh() is put on disk, with its name, before the first commit to it
    // (or its close without one), on the thread that commits: until then it holds nothing that
    // a power cut could take, and the opening need not wait for the disk.
    void makeDurable();
    int switchToWal();
    std::string describe(int rc) const;
    Status finish(sqlite3_stmt* stmt);

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_{};
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* journalSeq_ = nullptr;
    bool unsynced_ = false;
};

} // namespace platform
