#pragma once

#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

// The game-analytics service: progression events by level.
class GameAnalyticsService {
public:
    virtual ~GameAnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression01) = 0;
};

} // namespace platform
