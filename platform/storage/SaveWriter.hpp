#pragma once

#include "platform/core/Status.hpp"
#include "platform/storage/SaveStore.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class SaveDatabase;
class SaveJournal;

// The thread that commits the saved-progress store's writes to disk, so the game thread never
// waits for SQLite: neither for its log writes, nor for a checkpoint's flush, nor for another
// process holding the file's lock.
//
// Writes are committed in the order they were submitted. Whatever has queued up while the
// thread was busy goes into one transaction, which keeps every batch whole (it is inside a
// larger all-or-nothing unit) and the order intact. A failed commit fails every write of that
// transaction with the same reason; each is reported (logged, or handed back to a waiting
// caller) with its own keys.
//
// With a journal, every write that returns from submit() is in the journal first, so a killed
// process loses none of them; each transaction also records the sequence number of its last
// journal record, and the records' space is released once they are committed. A write that
// does not fit in the journal (the writer has fallen far behind, or there is no journal) is
// not lost either: submit() hands back its outcome and the caller waits for the commit.
//
// Destroying the writer commits everything still queued, then closes the database and
// deletes the journal, which then holds nothing that is not committed.
class SaveWriter {
public:
    // `unjournaled` says why there is no journal when `journal` is null. `nextSeq` is the
    // sequence number of the first record to append.
    SaveWriter(std::unique_ptr<SaveDatabase> database, std::unique_ptr<SaveJournal> journal,
               std::uint64_t nextSeq, std::string unjournaled);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // What submit() did: nothing to wait for when the write is journaled; else the outcome
    // to wait for, and the first time this happens, a line to log (outside any lock of the
    // caller's) saying why writes wait.
    struct Submitted {
        std::optional<std::future<Status>> outcome;
        std::string notice;
    };
    // Journals and queues the changes and returns at once; a failure is logged on the
    // writer's thread. When the journal cannot take them, hands back their outcome.
    Submitted submit(std::vector<SaveStore::Change> changes);
    // Queues the changes and hands back a future for their outcome, with the reason when they
    // could not be committed.
    std::future<Status> submitWaited(std::vector<SaveStore::Change> changes);
    // Writes queued after this one wait this long for another process's lock.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Returns when everything queued before the call has been committed (or has failed).
    void flush();

private:
    struct Request {
        std::vector<SaveStore::Change> changes;
        std::optional<std::chrono::milliseconds> busyTimeout;
        std::optional<std::promise<Status>> outcome;
        std::uint64_t seq = 0;        // its journal record, 0 when not journaled
        std::uint64_t journalEnd = 0; // the journal position after its record
    };

    void enqueue(Request request);
    void enqueueLocked(Request request);
    void run();
    // Commits `group` (change requests only) in one transaction and reports each outcome.
    void commit(std::vector<Request>& group);
    std::string failureMessage(const std::vector<SaveStore::Change>& changes,
                               const std::string& why) const;

    std::unique_ptr<SaveDatabase> database_;
    std::filesystem::path file_;
    std::unique_ptr<SaveJournal> journal_; // appended and released under mutex_
    std::uint64_t nextSeq_;
    std::string unjournaled_;
    bool waitReported_ = false;
    std::uint64_t prefaulted_ = 0; // the writer's: when the journal's pages are next made ready

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Request> queue_;
    std::uint64_t submitted_ = 0; // requests queued so far
    std::uint64_t done_ = 0;      // requests finished so far, in queue order
    bool idle_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace platform
