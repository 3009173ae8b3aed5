/*
 * Sets out what the game can ask of this analytics client and the value types it passes and gets
 * back. Options go in once through Build, and each logged event answers with a status instead of
 * throwing it away.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

enum class FlurryLogLevel { Verbose, Debug, Info, Warn, Error, Assert };
enum class FlurryGender { Female, Male, Unknown };

// What became of a logged event.
enum class FlurryRecordStatus {
    Recorded,
    Failed,
    UniqueCountExceeded,
    ParamsCountExceeded,
    LogCountExceeded,
    LoggingDelayed,
    AnalyticsDisabled,
};
const char* flurryRecordStatusName(FlurryRecordStatus status);

// Everything that can be switched on is off unless the caller asks for it.
struct FlurryOptions {
    bool crashReporting = false;
    bool logEnabled = false;
    FlurryLogLevel logLevel = FlurryLogLevel::Warn;
    bool messaging = false;
};

using FlurryParams = std::map<std::string, std::string>;

// The analytics service with user properties, plain and timed events.
class FlurryService {
public:
    // Virtual because the owner holds and deletes the client through this interface.
    virtual ~FlurryService() = default;

    virtual void Build(const FlurryOptions& options, std::string_view apiKey) = 0;
    virtual int GetAgentVersion() = 0;
    virtual std::string GetReleaseVersion() = 0;
    virtual void SetAge(int age) = 0;
    virtual void SetGender(FlurryGender gender) = 0;
    virtual void SetReportLocation(bool report) = 0;
    // The service's predefined registered-user property.
    virtual void SetRegisteredUser(std::string_view value) = 0;
    virtual FlurryRecordStatus LogEvent(std::string_view name) = 0;
    virtual FlurryRecordStatus LogEvent(std::string_view name, const FlurryParams& params,
                                        bool timed) = 0;
    // The name is the only link to the event started with `timed` set, so both calls must use the
    // same one.
    virtual void EndTimedEvent(std::string_view name) = 0;
};

} // namespace platform
