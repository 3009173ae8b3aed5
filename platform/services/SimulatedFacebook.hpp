#pragma once

#include "platform/services/FacebookService.hpp"

namespace platform {

class AnalyticsLog;

// The social service as a record of the calls made into it. The initialisation completes later,
// handed to the game thread through `deliver` (the engine's hand-over of outside events), and
// succeeds unless told otherwise.
class SimulatedFacebook : public FacebookService {
public:
    using Deliver = std::function<void(std::function<void()>)>;

    SimulatedFacebook(AnalyticsLog& log, Deliver deliver, bool initSucceeds = true)
        : log_(log), deliver_(std::move(deliver)), initSucceeds_(initSucceeds) {}

    bool IsInitialized() override;
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool gameShown)> onHideGame) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, const Params& params) override;

private:
    AnalyticsLog& log_;
    Deliver deliver_;
    bool initSucceeds_;
    bool initialized_ = false;
};

} // namespace platform
