#pragma once

#include "platform/services/TenjinClient.hpp"
#include "platform/services/TenjinService.hpp"

#include <map>
#include <memory>
#include <string>

namespace platform {

class AnalyticsLog;

// The attribution service as a record of the calls made into it.
class SimulatedTenjin : public TenjinService {
public:
    explicit SimulatedTenjin(AnalyticsLog& log) : log_(log) {}
    ~SimulatedTenjin() override;
    TenjinClient& GetInstance(std::string_view apiKey) override;

private:
    AnalyticsLog& log_;
    std::map<std::string, std::unique_ptr<TenjinClient>, std::less<>> clients_;
};

} // namespace platform
