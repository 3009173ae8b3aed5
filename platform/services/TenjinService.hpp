#pragma once

#include <string_view>

namespace platform {

class TenjinClient;

// The attribution service: one client per API key, kept for the run.
class TenjinService {
public:
    virtual ~TenjinService() = default;
    virtual TenjinClient& GetInstance(std::string_view apiKey) = 0;
};

} // namespace platform
