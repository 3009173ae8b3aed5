#pragma once

#include "platform/core/Status.hpp"
#include "platform/storage/SaveStore.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The saved-progress store's record of the writes that have returned to the game but may not
// be committed to the database yet, so that a killed process loses none of them.
//
// The journal is a fixed-size file beside the database, mapped shared into memory and used as
// a ring of records (a sequence number, the encoded changes of one write or one batch, a
// checksum). Appending is a copy into the mapping and a release store of the end position:
// no system call. Pages of a shared file mapping belong to the file, not to the process, so
// a record that was appended is in the file even when the process is killed an instant later,
// just as a WAL commit with synchronous=NORMAL is; only a power cut can drop it. The end is
// published after the record's bytes, so a published record is always whole; the checksum
// catches what the disk, a power cut or a person's editor did to the file.
//
// The writer thread commits the records to the database in order, stores the sequence number
// of the last one in the same transaction, and then releases their space (the start
// position). Opening replays the records above the database's number, so a record committed
// just before a crash is never applied twice.
//
// One process holds a journal at a time (an advisory lock the system drops when the process
// ends in any way); a second process beside it gets none and opening says so.
class SaveJournal {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{1} << 20;
    // How far ahead of the end the ring's pages are made writable before the game thread gets
    // there (prefault): far more than a frame's writes.
    static constexpr std::size_t kReadyBytes = 128 * 1024;

    struct Record {
        std::uint64_t seq = 0;
        std::vector<SaveStore::Change> changes;
    };
    // What the file held when it was opened.
    struct Recovered {
        // Every whole record from the oldest kept one, in order, up to the first that is not.
        std::vector<Record> records;
        // Empty when the journal was whole; else why the records after the last kept one (or
        // the whole file) could not be read.
        std::string damage;
    };

    // Opens `file`, creating it `bytes` long when missing, and takes its lock without waiting.
    // Fails when another live process holds it, or when it cannot be made or mapped.
    static Result<std::unique_ptr<SaveJournal>> open(const std::filesystem::path& file,
                                                     std::size_t bytes = kDefaultBytes);

    ~SaveJournal();
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    const std::filesystem::path& file() const { return file_; }
    const Recovered& recovered() const { return recovered_; }

    // Appends one record and returns the position just after it, or nothing when it does not
    // fit in the space not yet released.
    std::optional<std::uint64_t> append(std::uint64_t seq,
                                        const std::vector<SaveStore::Change>& changes);
    // The records before `position` are committed; their space may be reused.
    void release(std::uint64_t position);
    // Every record is committed.
    void clear();
    // Makes the pages of the `bytes` of ring from `position` on writable ahead of the game
    // thread, so that its copies into them take no page fault (a clean page of a shared file
    // mapping faults on its first write, and the file system may wait for its own journal
    // there). Changes no byte, so it needs no lock; does nothing where the system cannot.
    void prefault(std::uint64_t position, std::size_t bytes) const;
    // Deletes the file (everything in it is committed), keeping the lock until destruction.
    void remove();

private:
    SaveJournal() = default;
    Status initialize(std::size_t bytes);
    Status recover();

    std::filesystem::path file_;
    int fd_ = -1;
    unsigned char* map_ = nullptr;
    std::size_t mapBytes_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t end_ = 0;   // the game thread's copy of the published end
    std::uint64_t start_ = 0; // the writer's copy of the published start
    Recovered recovered_;
};

} // namespace platform
