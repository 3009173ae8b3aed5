/*
 * Collects callbacks under a mutex and runs them in batches on the thread that drains.
 */
#include "platform/core/MainThreadQueue.hpp"

namespace platform {

void MainThreadQueue::post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch lets events run unlocked, so they can post again without
        // deadlock.
        batch.swap(events_);
    }
    for (auto& e : batch) {
        e();
    }
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return events_.empty();
}

} // namespace platform
