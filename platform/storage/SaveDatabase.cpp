#include "platform/storage/SaveDatabase.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace platform {

namespace {

namespace fs = std::filesystem;

// kind is SaveStore::Kind: 0 int (ival), 1 float, 2 string (sval).
constexpr const char* kSchema = "CREATE TABLE entries("
                                "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                "ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID";

// Floats keep their bit pattern in ival: a REAL column turns -0 into 0 and NaN into NULL.
// fval holds the same number for whoever reads the file with the sqlite3 shell.
constexpr const char* kUpsert =
    "INSERT INTO entries(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
    "fval = excluded.fval, sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, kind, ival, fval, sval FROM entries";
// One row: the sequence number of the last journal record whose changes are in entries, so
// replaying the journal after a crash skips what is already here.
constexpr const char* kJournalSchema = "CREATE TABLE IF NOT EXISTS journal("
                                       "id INTEGER PRIMARY KEY CHECK(id = 1), "
                                       "seq INTEGER NOT NULL)";
constexpr const char* kJournalSelect = "SELECT seq FROM journal WHERE id = 1";
constexpr const char* kJournalUpsert =
    "INSERT INTO journal(id, seq) VALUES(1, ?1) ON CONFLICT(id) DO UPDATE SET seq = excluded.seq";

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Finalizes on scope exit; for the statements used only while opening.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Rows that do not fit a kind come from a file someone edited by hand; they are skipped
// rather than guessed at.
bool readEntry(sqlite3_stmt* stmt, SaveStore::Entry& entry) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        return false;
    }
    entry.key = columnText(stmt, 0);
    const auto kind = sqlite3_column_int64(stmt, 1);
    if (kind == static_cast<int>(SaveStore::Kind::Int)) {
        const auto value = sqlite3_column_int64(stmt, 2);
        if (sqlite3_column_type(stmt, 2) != SQLITE_INTEGER ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        entry.value = static_cast<int>(value);
        return true;
    }
    if (kind == static_cast<int>(SaveStore::Kind::Float)) {
        if (sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
            const auto bits = sqlite3_column_int64(stmt, 2);
            if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) {
                return false;
            }
            entry.value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            return true;
        }
        if (sqlite3_column_type(stmt, 3) == SQLITE_FLOAT) {
            entry.value = static_cast<float>(sqlite3_column_double(stmt, 3));
            return true;
        }
        return false;
    }
    if (kind == static_cast<int>(SaveStore::Kind::String)) {
        entry.value = columnText(stmt, 4);
        return true;
    }
    return false;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// Moves the damaged file and its WAL companions to the first free `file`.damaged-N, so the
// player's data stays around for anyone who wants to dig it out. Returns where it went.
Result<fs::path> moveAside(const fs::path& file) {
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = withSuffix(file, ".damaged-" + std::to_string(n));
        if (!present(aside) && !present(withSuffix(aside, "-wal")) &&
            !present(withSuffix(aside, "-shm")) && !present(withSuffix(aside, ".journal"))) {
            break;
        }
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        return Status::Fail("could not move the damaged file " + file.string() +
                            " aside: " + ec.message());
    }
    // The journal's last writes belong to the damaged file, not to the fresh one.
    for (std::string_view companion : {"-wal", "-shm", ".journal"}) {
        const fs::path from = withSuffix(file, companion);
        if (present(from)) {
            fs::rename(from, withSuffix(aside, companion), ec);
            if (ec) {
                return Status::Fail("could not move " + from.string() + " aside: " + ec.message());
            }
        }
    }
    return aside;
}

} // namespace

Result<SaveDatabase::Opened> SaveDatabase::open(const fs::path& file,
                                                std::chrono::milliseconds busyTimeout) {
    Opened opened;
    std::unique_ptr<SaveDatabase> db(new SaveDatabase());
    db->file_ = file;
    db->busyTimeout_ = busyTimeout;

    std::string reason;
    Outcome outcome = db->connect(opened, reason);
    if (outcome == Outcome::Damaged) {
        db->closeHandle(true);
        opened.entries.clear();
        opened.journalSeq = 0;
        const Result<fs::path> aside = moveAside(file);
        if (!aside) {
            return aside.status();
        }
        opened.notices.push_back("Saved progress file " + file.string() + " is damaged (" + reason +
                                 "); moved it to " + aside->string() +
                                 " and started a fresh one from the defaults");
        outcome = db->connect(opened, reason);
    }
    if (outcome != Outcome::Ok) {
        return Status::Fail("could not open the saved progress file " + file.string() + ": " +
                            reason);
    }
    opened.database = std::move(db);
    return opened;
}

SaveDatabase::Outcome SaveDatabase::connect(Opened& opened, std::string& reason) {
    // A file that is not there yet (or holds nothing) has nothing to judge or keep as found.
    std::error_code sizeError;
    const bool fresh =
        (!present(file_) && !makeFresh()) || (fs::file_size(file_, sizeError) == 0 && !sizeError);
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = describe(rc);
        closeHandle(false);
        return Outcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(busyTimeout_);

    auto fail = [&](int code) {
        reason = describe(code);
        return isDamage(code) ? Outcome::Damaged : Outcome::Failed;
    };

    // A new file is made in WAL mode from its first write, so that making its table is one
    // WAL commit instead of two journalled ones (each a few syncs) before the switch.
    if (fresh) {
        rc = switchToWal();
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
    }

    // Nothing is written before the verdict, so a file found damaged or foreign is moved aside
    // as it was found.
    {
        Statement check;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.handle, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
        rc = sqlite3_step(check.handle);
        if (rc != SQLITE_ROW) {
            return fail(rc);
        }
        const std::string verdict = columnText(check.handle, 0);
        if (verdict != "ok") {
            reason = "integrity check: " + verdict;
            return Outcome::Damaged;
        }
    }

    // Ours, new, or somebody else's: decided and acted on in one transaction, because another
    // process may be making the table of a new file at this very moment.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    const Outcome adopted = adopt(reason);
    rc = sqlite3_exec(db_, adopted == Outcome::Ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr,
                      nullptr);
    if (adopted != Outcome::Ok) {
        return adopted;
    }
    if (rc != SQLITE_OK) {
        return fail(rc);
    }

    // NORMAL is enough in WAL mode to survive a killed process with every commit intact; only
    // a power cut can drop the last commits, and never corrupts. FULL would put an fsync on
    // the game thread for every coin.
    rc = switchToWal();
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    Statement select;
    Statement journal;
    for (auto [sql, stmt, flags] :
         {std::tuple{kUpsert, &upsert_, SQLITE_PREPARE_PERSISTENT},
          std::tuple{kDelete, &remove_, SQLITE_PREPARE_PERSISTENT},
          std::tuple{kJournalUpsert, &journalSeq_, SQLITE_PREPARE_PERSISTENT},
          std::tuple{kSelect, &select.handle, 0}, std::tuple{kJournalSelect, &journal.handle, 0}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, static_cast<unsigned>(flags), stmt, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
    }
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
        SaveStore::Entry entry;
        if (readEntry(select.handle, entry)) {
            opened.entries.push_back(std::move(entry));
        }
    }
    if (rc != SQLITE_DONE) {
        return fail(rc);
    }
    rc = sqlite3_step(journal.handle);
    if (rc == SQLITE_ROW) {
        opened.journalSeq = static_cast<std::uint64_t>(sqlite3_column_int64(journal.handle, 0));
    } else if (rc != SQLITE_DONE) {
        return fail(rc);
    }
    return Outcome::Ok;
}

SaveDatabase::Outcome SaveDatabase::adopt(std::string& reason) {
    Statement probe;
    int rc = sqlite3_prepare_v2(db_, kSelect, -1, &probe.handle, nullptr);
    if (rc == SQLITE_OK) {
        // Files from before the journal get its table.
        rc = sqlite3_exec(db_, kJournalSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            return Outcome::Ok;
        }
        reason = describe(rc);
        return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    if ((rc & 0xff) == SQLITE_ERROR) {
        // No table of ours, or one with other columns. Only a file with nothing in it is
        // taken over; anything else belongs to somebody else.
        Statement count;
        rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &count.handle,
                                nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(count.handle)) == SQLITE_ROW) {
            if (sqlite3_column_int64(count.handle, 0) != 0) {
                reason = "not a saved progress store";
                return Outcome::Damaged;
            }
            rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_exec(db_, kJournalSchema, nullptr, nullptr, nullptr);
            }
            if (rc == SQLITE_OK) {
                return Outcome::Ok;
            }
        }
    }
    reason = describe(rc);
    return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
}

bool SaveDatabase::makeFresh() {
    for (std::string_view companion : {"-wal", "-shm", "-journal", ".journal"}) {
        if (present(withSuffix(file_, companion))) {
            return false;
        }
    }
    const fs::path made = withSuffix(file_, ".new-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove(made, ec);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Nobody else knows of the file yet: no rollback journal and no syncs while it is made.
        const std::string sql = std::string("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; ") +
                                kSchema + "; " + kJournalSchema + "; PRAGMA journal_mode=WAL";
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    // The name fails when another process has just made one, whose file is then used.
    const bool linked = rc == SQLITE_OK && ::link(made.c_str(), file_.c_str()) == 0;
    fs::remove(made, ec);
    unsynced_ = linked;
    return linked;
}

void SaveDatabase::makeDurable() {
    if (!unsynced_) {
        return;
    }
    unsynced_ = false;
    // Synced through SQLite's own handle of the file. Opening and closing another descriptor
    // of it here would drop every POSIX lock this process holds on the file, among them the
    // connection's shared lock that tells another process it is not the last one open: that
    // process would then fold the WAL in at its close and delete it under our next commits.
    sqlite3_file* handle = nullptr;
    if (db_ != nullptr &&
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK &&
        handle != nullptr && handle->pMethods != nullptr) {
        handle->pMethods->xSync(handle, SQLITE_SYNC_NORMAL | SQLITE_SYNC_DATAONLY);
    }
    if (const int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
}

int SaveDatabase::switchToWal() {
    // Turning a new file to WAL needs it to itself for a moment, and SQLite gives up at once
    // instead of calling the busy handler when another process has it open. Two processes
    // starting on a new folder together retry here, for as long as a write would wait.
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
    for (;;) {
        const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
            return rc;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SaveDatabase::~SaveDatabase() {
    makeDurable();
    closeHandle(false);
}

void SaveDatabase::closeHandle(bool damaged) {
    if (damaged && db_ != nullptr) {
        // Closing would otherwise fold the WAL into the file and delete it, changing the
        // evidence before it is moved aside.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(journalSeq_);
    upsert_ = nullptr;
    remove_ = nullptr;
    journalSeq_ = nullptr;
    // The last connection to close checkpoints the WAL into the file and removes it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SaveDatabase::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
    }
}

std::string SaveDatabase::describe(int rc) const {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        return "the file is locked by another process (waited " +
               std::to_string(busyTimeout_.count()) + " ms)";
    }
    std::string text = sqlite3_errstr(rc);
    if (db_ != nullptr && sqlite3_extended_errcode(db_) == rc) {
        text = sqlite3_errmsg(db_);
    }
    return text;
}

Status SaveDatabase::finish(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    // Described before the reset, while the message is still the statement's.
    Status status = rc == SQLITE_DONE ? Status::Ok() : Status::Fail(describe(rc));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return status;
}

Status SaveDatabase::put(std::string_view key, const SaveStore::Value& value) {
    sqlite3_stmt* stmt = upsert_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
        sqlite3_bind_double(stmt, 4, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return finish(stmt);
}

Status SaveDatabase::erase(std::string_view key) {
    sqlite3_stmt* stmt = remove_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return finish(stmt);
}

Status SaveDatabase::apply(const std::vector<SaveStore::Change>& changes) {
    return apply(std::vector<const std::vector<SaveStore::Change>*>{&changes});
}

Status SaveDatabase::apply(const std::vector<const std::vector<SaveStore::Change>*>& batches,
                           std::optional<std::uint64_t> journalSeq) {
    makeDurable();
    // IMMEDIATE takes the write lock at once, so a writer beside us is waited for (busy
    // timeout) before anything is written rather than in the middle.
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return Status::Fail(describe(rc));
    }
    // Only the last change of each key is made: the transaction is all or nothing, so the
    // file ends the same as with every change made in turn, for one statement per key when
    // the game writes a key over and over while the writer is busy.
    std::unordered_map<std::string_view, std::size_t> lastOf;
    std::size_t index = 0;
    for (const std::vector<SaveStore::Change>* changes : batches) {
        for (const SaveStore::Change& change : *changes) {
            lastOf.insert_or_assign(std::string_view(change.key), index++);
        }
    }
    index = 0;
    for (const std::vector<SaveStore::Change>* changes : batches) {
        for (const SaveStore::Change& change : *changes) {
            if (lastOf.find(std::string_view(change.key))->second != index++) {
                continue;
            }
            Status done = change.value ? put(change.key, *change.value) : erase(change.key);
            if (!done) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return done;
            }
        }
    }
    if (journalSeq) {
        sqlite3_bind_int64(journalSeq_, 1, static_cast<sqlite3_int64>(*journalSeq));
        if (Status done = finish(journalSeq_); !done) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return done;
        }
    }
    if (int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        Status failed = Status::Fail(describe(rc));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    return Status::Ok();
}

} // namespace platform
