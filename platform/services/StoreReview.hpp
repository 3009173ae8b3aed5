#pragma once

#include "platform/services/ReviewTask.hpp"

#include <memory>

namespace platform {

// The store's in-app review flow: request it, then launch it with what the request gave.
// Either step may fail; the store decides whether the player sees anything.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual std::shared_ptr<ReviewTask> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewTask> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

} // namespace platform
