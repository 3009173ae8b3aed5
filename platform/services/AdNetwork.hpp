#pragma once

#include "platform/services/AdTypes.hpp"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class BannerView;
class InterstitialAd;
class RewardedAd;

// The mobile ad network with its mediation adapters. Every event it raises (the
// initialisation's completion, the handles' events) comes on its own thread, never inside the
// call that caused it.
class AdNetwork {
public:
    using InitHandler = std::function<void(const AdapterStatusMap&)>;

    virtual ~AdNetwork() = default;

    virtual void Initialize(InitHandler onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
};

} // namespace platform
