#pragma once

#include "platform/services/StoreReview.hpp"

#include <functional>

namespace platform {

// A local review flow: each step completes later on the game thread (through `deliver`, the
// engine's hand-over of outside events), and fails when told to.
class SimulatedStoreReview : public StoreReview {
public:
    using Deliver = std::function<void(std::function<void()>)>;

    explicit SimulatedStoreReview(Deliver deliver) : deliver_(std::move(deliver)) {}

    std::shared_ptr<ReviewTask> RequestReviewFlow() override;
    std::shared_ptr<ReviewTask> LaunchReviewFlow(const ReviewInfo& info) override;

    void setFailures(bool request, bool launch) {
        failRequest_ = request;
        failLaunch_ = launch;
    }
    int requests() const { return requests_; }
    int launches() const { return launches_; }

private:
    std::shared_ptr<ReviewTask> later(ReviewError error, ReviewInfo info);

    Deliver deliver_;
    bool failRequest_ = false;
    bool failLaunch_ = false;
    int requests_ = 0;
    int launches_ = 0;
    unsigned long long nextInfo_ = 1;
};

} // namespace platform
