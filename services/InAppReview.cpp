#include "services/InAppReview.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/StoreReview.hpp"
#include "platform/storage/SaveStore.hpp"

COIL_REGISTER_COMPONENT(InAppReview)

void InAppReview::Reflect(platform::TypeBuilder<InAppReview>& t) {
    t.field("Count", &InAppReview::Count);
}

void InAppReview::Start() {
    // A damaged count (below 0, or at 5 and more, which the game never stores) is taken as a
    // fifth start: the prompt still comes and the count starts over, and it never grows on
    // without end.
    const int saved = platform::SaveStore::GetInt("loadedTimes", 0);
    Count = saved < 0 ? 1 : saved >= kStartsPerPrompt ? kStartsPerPrompt : saved + 1;
    platform::SaveStore::SetInt("loadedTimes", Count);
    platform::Log::write("Count =" + std::to_string(Count));
    if (Count == kStartsPerPrompt) {
        StartCoroutine(RequestReviews());
        Count = 0;
        platform::Log::write("Count =" + std::to_string(Count));
        platform::SaveStore::SetInt("loadedTimes", 0);
    }
}

platform::Routine InAppReview::RequestReviews() {
    _reviewManager = platform::OutsideServices::storeReview();
    if (!_reviewManager) {
        co_return;
    }
    auto request = _reviewManager->RequestReviewFlow();
    while (!request->isDone()) {
        co_await platform::next_frame();
    }
    if (request->error() != platform::ReviewError::None) {
        co_return;
    }
    auto launch = _reviewManager->LaunchReviewFlow(request->info());
    while (!launch->isDone()) {
        co_await platform::next_frame();
    }
    if (launch->error() != platform::ReviewError::None) {
        co_return;
    }
    co_await platform::next_frame();
}
