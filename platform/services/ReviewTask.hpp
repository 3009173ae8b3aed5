#pragma once

#include <mutex>

namespace platform {

enum class ReviewError { None, Unavailable, Failed };

// What a successful review request hands to the launch.
struct ReviewInfo {
    unsigned long long id = 0;
};

// One asynchronous step of the store's review flow: it completes once, with an error code
// (None on success) and, for a request, the review information. Polled by the game.
class ReviewTask {
public:
    bool isDone() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    ReviewError error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    ReviewInfo info() const {
        std::lock_guard lock(mutex_);
        return info_;
    }
    // By the service; only the first completion counts.
    void complete(ReviewError error, ReviewInfo info = {}) {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
        error_ = error;
        info_ = info;
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    ReviewError error_ = ReviewError::None;
    ReviewInfo info_;
};

} // namespace platform
