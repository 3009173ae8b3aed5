/*
 * Writes start-up and level progress to the shared log under "gameanalytics", keeping no other
 * state.
 */
#include "platform/services/SimulatedGameAnalytics.hpp"

#include "platform/services/AnalyticsLog.hpp"

namespace platform {

void SimulatedGameAnalytics::Initialize() {
    log_.record("gameanalytics", "initialize");
}

void SimulatedGameAnalytics::NewProgressionEvent(ProgressionStatus status,
                                                 std::string_view progression01) {
    // A status other than Start or Complete is logged as "fail", so a new enumerator would need
    // its own branch here.
    const char* name = status == ProgressionStatus::Start      ? "start"
                       : status == ProgressionStatus::Complete ? "complete"
                                                               : "fail";
    log_.record("gameanalytics", "progression", {{"status", name}, {"level", progression01}});
}

} // namespace platform
