#include "platform/storage/SaveWriter.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/SaveDatabase.hpp"
#include "platform/storage/SaveJournal.hpp"

#include <utility>

namespace platform {

SaveWriter::SaveWriter(std::unique_ptr<SaveDatabase> database, std::unique_ptr<SaveJournal> journal,
                       std::uint64_t nextSeq, std::string unjournaled)
    : database_(std::move(database)), file_(database_->file()), journal_(std::move(journal)),
      nextSeq_(nextSeq), unjournaled_(std::move(unjournaled)) {
    thread_ = std::thread([this] { run(); });
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // The last connection to close folds the WAL into the file.
    database_.reset();
    // Every write has been committed or reported lost: nothing in the journal is owed.
    if (journal_) {
        journal_->remove();
    }
}

SaveWriter::Submitted SaveWriter::submit(std::vector<SaveStore::Change> changes) {
    Submitted submitted;
    Request request{std::move(changes), std::nullopt, std::nullopt};
    std::lock_guard lock(mutex_);
    if (journal_) {
        if (const std::optional<std::uint64_t> end = journal_->append(nextSeq_, request.changes)) {
            request.seq = nextSeq_++;
            request.journalEnd = *end;
        }
    }
    if (request.seq == 0) {
        // Not in the journal, so it is safe only once committed: the caller waits.
        request.outcome.emplace();
        submitted.outcome = request.outcome->get_future();
        if (!waitReported_) {
            waitReported_ = true;
            submitted.notice =
                journal_ ? "Saved progress: the journal " + journal_->file().string() +
                               " is full; writes wait for the disk until it drains"
                         : "Saved progress: writes wait for the disk (" + unjournaled_ + ")";
        }
    }
    enqueueLocked(std::move(request));
    return submitted;
}

std::future<Status> SaveWriter::submitWaited(std::vector<SaveStore::Change> changes) {
    Request request{std::move(changes), std::nullopt, std::promise<Status>()};
    std::future<Status> outcome = request.outcome->get_future();
    enqueue(std::move(request));
    return outcome;
}

void SaveWriter::setBusyTimeout(std::chrono::milliseconds timeout) {
    enqueue(Request{{}, timeout, std::nullopt});
}

void SaveWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    settled_.wait(lock, [&] { return done_ >= target; });
}

void SaveWriter::enqueue(Request request) {
    std::lock_guard lock(mutex_);
    enqueueLocked(std::move(request));
}

void SaveWriter::enqueueLocked(Request request) {
    queue_.push_back(std::move(request));
    ++submitted_;
    // A busy writer takes the queue when it is done; only a sleeping one needs waking.
    if (idle_) {
        wake_.notify_one();
    }
}

void SaveWriter::run() {
    // Swapped with the queue; a deque, so a push on the game thread never moves what is
    // queued however long the queue has grown.
    std::deque<Request> taken;
    std::vector<Request> group;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            if (stopping_) {
                return;
            }
            idle_ = true;
            wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            idle_ = false;
            continue;
        }
        taken.swap(queue_);
        lock.unlock();
        for (Request& request : taken) {
            if (request.busyTimeout) {
                commit(group);
                database_->setBusyTimeout(*request.busyTimeout);
            } else {
                group.push_back(std::move(request));
            }
        }
        commit(group);
        const std::size_t finished = taken.size();
        taken.clear();
        lock.lock();
        done_ += finished;
        settled_.notify_all();
    }
}

void SaveWriter::commit(std::vector<Request>& group) {
    if (group.empty()) {
        return;
    }
    std::vector<const std::vector<SaveStore::Change>*> batches;
    batches.reserve(group.size());
    std::optional<std::uint64_t> seq;
    std::uint64_t journalEnd = 0;
    for (const Request& request : group) {
        batches.push_back(&request.changes);
        if (request.seq != 0) {
            seq = request.seq;
            journalEnd = request.journalEnd;
        }
    }
    const Status applied = database_->apply(batches, seq);
    // Committed, or failed and reported below as the writes without a journal are: either way
    // the records are done with. Released before anyone waiting is told, so a write that had
    // to wait for room finds it when it returns.
    if (journalEnd != 0) {
        {
            std::lock_guard lock(mutex_);
            journal_->release(journalEnd);
        }
        // Once per stretch of records: already writable pages cost a walk of their own.
        if (journalEnd >= prefaulted_) {
            journal_->prefault(journalEnd, SaveJournal::kReadyBytes);
            prefaulted_ = journalEnd + SaveJournal::kReadyBytes / 2;
        }
    }
    for (Request& request : group) {
        if (applied) {
            if (request.outcome) {
                request.outcome->set_value(Status::Ok());
            }
            continue;
        }
        std::string message = failureMessage(request.changes, applied.message());
        if (request.outcome) {
            request.outcome->set_value(Status::Fail(std::move(message)));
        } else {
            // The game goes on with the value in memory; the player's log says what did not
            // stick.
            Log::write("Saved progress: " + message);
        }
    }
    group.clear();
}

std::string SaveWriter::failureMessage(const std::vector<SaveStore::Change>& changes,
                                       const std::string& why) const {
    if (changes.size() == 1 && !changes.front().value) {
        return "could not delete " + changes.front().key + " from " + file_.string() + ": " + why;
    }
    std::string keys;
    for (const SaveStore::Change& c : changes) {
        keys += (keys.empty() ? "" : ", ") + c.key;
    }
    return "could not save " + keys + " to " + file_.string() + ": " + why;
}

} // namespace platform
