#pragma once

#include "platform/services/GameAnalyticsService.hpp"

namespace platform {

class AnalyticsLog;

// The game-analytics service as a record of the calls made into it.
class SimulatedGameAnalytics : public GameAnalyticsService {
public:
    explicit SimulatedGameAnalytics(AnalyticsLog& log) : log_(log) {}
    void Initialize() override;
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression01) override;

private:
    AnalyticsLog& log_;
};

} // namespace platform
