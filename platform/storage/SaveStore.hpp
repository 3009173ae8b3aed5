#pragma once

#include "platform/core/Status.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The saved-progress store: everything the game remembers between runs, as one process-wide
// map from case-sensitive keys to an int, a float or a string.
//
// Game code reads a key when it starts and writes it the moment the value changes. A write
// changes the in-memory mirror at once (reads never touch disk and always see the latest
// write), is appended to the store's journal (progress.db.journal, a file mapped into memory:
// a copy, no system call) and queued to the store's writer thread, which commits the queue to
// the SQLite file (WAL mode, synchronous=NORMAL) in the order the writes were made, as soon as
// it can: the game thread never waits for the disk, for a checkpoint's flush, or for another
// process's lock. A write that has returned survives a killed process: what the writer had not
// committed yet is in the journal, and the next Open() commits it, in order, batches whole.
// A power cut may drop the last writes but never corrupts the file. Only when the journal is
// full (the writer far behind, e.g. another process holding the lock for long) or cannot be had
// (another process beside this one holds it) does a write wait for its commit instead; that
// is logged once. Flush() waits for the queue, and Close() and the end of the process flush
// it. The writers that report (Put, Erase, PutMany) wait for their own commit, and with it for
// every write before them.
//
// Without an open store (unit tests of game code, or when the disk store could not be opened)
// the same calls work on the in-memory map alone: writes are kept until Close() and nothing
// reaches disk. Open() replaces whatever is in memory with the contents of the disk store;
// Close() forgets everything in memory, so a test can start from a fresh install with Close().
//
// A key holds one kind at a time: writing another kind replaces the value, and reading a key
// with the wrong kind gives the default, as reading an absent key does.
//
// A damaged database found at Open() is moved aside (never deleted), reported in one log line,
// and a fresh store is started so play continues from the defaults. Another process may use
// the same folder at the same time (a `coil save` next to a running game): writers wait for
// each other up to the busy timeout. Values written by the other process are seen here only
// after the next Open(); each process mirrors what it read at open plus its own writes, which
// is why a game holds its folder with a FolderLock, so no second game writes beside it.
//
// Not meant to be called from several threads at once, but it is safe if it happens.
class SaveStore {
public:
    enum class Kind { Int, Float, String };
    using Value = std::variant<int, float, std::string>;

    struct Entry {
        std::string key;
        Value value;
        Kind kind() const { return static_cast<Kind>(value.index()); }
    };
    // One write of a batch: a value to store under `key`, or, without one, the key deleted.
    struct Change {
        std::string key;
        std::optional<Value> value;
    };

    // Opens (creating when missing) `folder`/progress.db. On failure the store stays in memory
    // mode and the status says why.
    static Status Open(const std::filesystem::path& folder);
    // Open() on a thread of its own: returns at once, so that the store's files are made and
    // read while the caller gets on with other work. Every other call of the store (a read as
    // much as a write) first waits for the open to end, so nothing can tell a store opened this
    // way from one opened by Open(); what the open has to log is logged then, by the thread
    // that waited. FinishOpen() waits for it too and says how it went, as Open() would have.
    static void BeginOpen(const std::filesystem::path& folder);
    static Status FinishOpen();
    // Commits everything still queued, then closes; forgets the memory map.
    static void Close();
    // Returns when every write made before the call is on disk (or has failed and been
    // reported). For the moments the process may be stopped without warning.
    static void Flush();
    static bool IsOpen();
    // The file of the open store; empty in memory mode.
    static std::filesystem::path File();

    // $COIL_SAVE_DIR if set, else $XDG_DATA_HOME/coil-rush, else $HOME/.local/share/coil-rush;
    // empty when none of them is set.
    static std::filesystem::path DefaultFolder();
    static constexpr std::string_view kFileName = "progress.db";

    // How long a write waits for another process holding the lock before it gives up. Applies
    // to the writes made after the call and to later opens.
    static void SetBusyTimeout(std::chrono::milliseconds timeout);
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0.f);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static bool GetBool(std::string_view key, bool def = false);
    // The list stored under key; empty when absent. A value that is not a valid list is
    // logged and read as empty.
    static std::vector<int> GetIntList(std::string_view key);

    // The game's writers: the value is set in memory at once and queued for disk; a write that
    // cannot be committed is logged by the writer thread (one line naming the key, the file and
    // why) and play goes on with the value in memory.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);
    static void SetIntList(std::string_view key, const std::vector<int>& values);
    // Deleting an absent key is not an error.
    static void DeleteKey(std::string_view key);
    // Several writes that reach disk together or not at all (one transaction), in order: what
    // one step of play changes in several keys (a purchase that takes diamonds and records the
    // item) is never cut in half by a crash. Memory takes every change either way; a batch that
    // cannot be committed is logged as the single writers are, and none of it is on disk.
    static void SetMany(const std::vector<Change>& changes);

    // The same writes for callers that must know whether they reached disk (`coil save`): they
    // wait for the commit, log nothing and say what went wrong. The in-memory value changes
    // either way.
    static Status Put(std::string_view key, Value value);
    static Status Erase(std::string_view key);
    static Status PutMany(const std::vector<Change>& changes);

    static bool HasKey(std::string_view key);

    static std::optional<Entry> Find(std::string_view key);
    // Every entry, sorted by key (byte order).
    static std::vector<Entry> Entries();

    // The text an integer list is stored as, and back; used by the list calls above.
    static std::string EncodeIntList(const std::vector<int>& values);
    static std::vector<int> DecodeIntList(std::string_view key, std::string_view text);
};

} // namespace platform
