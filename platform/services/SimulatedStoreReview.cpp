/*
 * Both steps return a task at once and settle it through later().
 */
#include "platform/services/SimulatedStoreReview.hpp"

namespace platform {

std::shared_ptr<ReviewTask> SimulatedStoreReview::later(ReviewError error, ReviewInfo info) {
    auto task = std::make_shared<ReviewTask>();
    // The lambda shares ownership, so the task lives until completion even if the caller drops it.
    auto complete = [task, error, info] { task->complete(error, info); };
    if (deliver_) {
        deliver_(std::move(complete));
    } else {
        complete();
    }
    return task;
}

std::shared_ptr<ReviewTask> SimulatedStoreReview::RequestReviewFlow() {
    ++requests_;
    if (failRequest_) {
        return later(ReviewError::Unavailable, {});
    }
    return later(ReviewError::None, {nextInfo_++});
}

std::shared_ptr<ReviewTask> SimulatedStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches_;
    // Successful requests number their infos from 1, so id 0 was never issued.
    return later(failLaunch_ || info.id == 0 ? ReviewError::Failed : ReviewError::None, {});
}

} // namespace platform
