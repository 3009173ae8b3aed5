#include "platform/storage/SaveWriter.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/SaveDatabase.hpp"

#include <utility>

namespace platform {

SaveWriter::SaveWriter(std::unique_ptr<SaveDatabase> database)
    : database_(std::move(database)), file_(database_->file()) {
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
}

void SaveWriter::submit(std::vector<SaveStore::Change> changes) {
    enqueue(Request{std::move(changes), std::nullopt, std::nullopt});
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
    for (const Request& request : group) {
        batches.push_back(&request.changes);
    }
    const Status applied = database_->apply(batches);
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
