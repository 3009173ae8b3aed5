/*
 * Stands in for the analytics client by writing each call to the shared log under "flurry", with
 * enum arguments turned into fixed words first. The one piece of state is built_, set by Build;
 * both LogEvent overloads read it to choose the status they return. The other calls behave the
 * same before and after Build.
 */
#include "platform/services/SimulatedFlurry.hpp"

#include "platform/services/AnalyticsLog.hpp"

namespace platform {

namespace {

// The switch has no default, so a compiler can warn when a new level lacks a case. Assert leaves
// the switch and shares the final return with values outside the enum.
const char* levelName(FlurryLogLevel level) {
    switch (level) {
    case FlurryLogLevel::Verbose:
        return "verbose";
    case FlurryLogLevel::Debug:
        return "debug";
    case FlurryLogLevel::Info:
        return "info";
    case FlurryLogLevel::Warn:
        return "warn";
    case FlurryLogLevel::Error:
        return "error";
    case FlurryLogLevel::Assert:
        break;
    }
    return "assert";
}

const char* genderName(FlurryGender gender) {
    switch (gender) {
    case FlurryGender::Female:
        return "female";
    case FlurryGender::Male:
        return "male";
    case FlurryGender::Unknown:
        break;
    }
    return "unknown";
}

} // namespace

// Gives the status as text in the "Event..." form, which differs from the enumerator: Recorded
// becomes "EventRecorded". AnalyticsDisabled also serves as the answer for a value outside the
// enum.
const char* flurryRecordStatusName(FlurryRecordStatus status) {
    switch (status) {
    case FlurryRecordStatus::Recorded:
        return "EventRecorded";
    case FlurryRecordStatus::Failed:
        return "EventFailed";
    case FlurryRecordStatus::UniqueCountExceeded:
        return "EventUniqueCountExceeded";
    case FlurryRecordStatus::ParamsCountExceeded:
        return "EventParamsCountExceeded";
    case FlurryRecordStatus::LogCountExceeded:
        return "EventLogCountExceeded";
    case FlurryRecordStatus::LoggingDelayed:
        return "EventLoggingDelayed";
    case FlurryRecordStatus::AnalyticsDisabled:
        break;
    }
    return "EventAnalyticsDisabled";
}

void SimulatedFlurry::Build(const FlurryOptions& options, std::string_view /*apiKey*/) {
    // The key is the client's own business: it never reaches the record.
    log_.record("flurry", "build",
                {{"crashReporting", options.crashReporting},
                 {"logging", options.logEnabled},
                 {"logLevel", levelName(options.logLevel)},
                 {"messaging", options.messaging}});
    // Nothing in this class clears the flag, so a second Build adds another log entry but changes
    // no later result.
    built_ = true;
}

int SimulatedFlurry::GetAgentVersion() {
    log_.record("flurry", "getAgentVersion");
    return kAgentVersion;
}

std::string SimulatedFlurry::GetReleaseVersion() {
    log_.record("flurry", "getReleaseVersion");
    return kReleaseVersion;
}

void SimulatedFlurry::SetAge(int age) {
    log_.record("flurry", "setAge", {{"age", age}});
}

void SimulatedFlurry::SetGender(FlurryGender gender) {
    log_.record("flurry", "setGender", {{"gender", genderName(gender)}});
}

void SimulatedFlurry::SetReportLocation(bool report) {
    log_.record("flurry", "setReportLocation", {{"report", report}});
}

// Logged as a general user property with a fixed property name, unlike the setters above, which
// have entry names of their own.
void SimulatedFlurry::SetRegisteredUser(std::string_view value) {
    log_.record("flurry", "setUserProperty", {{"property", "registeredUser"}, {"value", value}});
}

// The call is logged even before Build; only the returned status tells the two cases apart, Failed
// before and Recorded after.
FlurryRecordStatus SimulatedFlurry::LogEvent(std::string_view name) {
    log_.record("flurry", "event", {{"name", name}});
    return built_ ? FlurryRecordStatus::Recorded : FlurryRecordStatus::Failed;
}

FlurryRecordStatus SimulatedFlurry::LogEvent(std::string_view name, const FlurryParams& params,
                                             bool timed) {
    log_.record("flurry", "event", {{"name", name}, {"params", params}, {"timed", timed}});
    return built_ ? FlurryRecordStatus::Recorded : FlurryRecordStatus::Failed;
}

// Logged by name alone: it is not matched against an earlier timed LogEvent, and no duration is
// worked out.
void SimulatedFlurry::EndTimedEvent(std::string_view name) {
    log_.record("flurry", "endTimedEvent", {{"name", name}});
}

} // namespace platform
