#pragma once

#include "platform/services/FlurryService.hpp"

namespace platform {

class AnalyticsLog;

// The analytics service as a record of the calls made into it. Events logged before the client
// is built are not recorded by the service.
class SimulatedFlurry : public FlurryService {
public:
    static constexpr int kAgentVersion = 140;
    static constexpr const char* kReleaseVersion = "14.0.0";

    explicit SimulatedFlurry(AnalyticsLog& log) : log_(log) {}

    void Build(const FlurryOptions& options, std::string_view apiKey) override;
    int GetAgentVersion() override;
    std::string GetReleaseVersion() override;
    void SetAge(int age) override;
    void SetGender(FlurryGender gender) override;
    void SetReportLocation(bool report) override;
    void SetRegisteredUser(std::string_view value) override;
    FlurryRecordStatus LogEvent(std::string_view name) override;
    FlurryRecordStatus LogEvent(std::string_view name, const FlurryParams& params,
                                bool timed) override;
    void EndTimedEvent(std::string_view name) override;

private:
    AnalyticsLog& log_;
    bool built_ = false;
};

} // namespace platform
