#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class StoreReview;
}

// The review prompt: counts the starts of the scene that holds it in the saved progress
// ("loadedTimes") and asks the store for a review on every fifth, then counts again from 0.
class InAppReview : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<InAppReview>& t);

    static constexpr int kStartsPerPrompt = 5;

    platform::StoreReview* _reviewManager = nullptr;
    int Count = 0;

    void Start() override;
    // Request the store's review flow, then launch it; any failure ends it silently.
    platform::Routine RequestReviews();
};
