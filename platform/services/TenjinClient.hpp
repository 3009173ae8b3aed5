#pragma once

#include <string_view>

namespace platform {

enum class TenjinAppStore { Unspecified, GooglePlay, Amazon };

// The attribution client of one API key.
class TenjinClient {
public:
    virtual ~TenjinClient() = default;
    virtual void SetAppStoreType(TenjinAppStore store) = 0;
    virtual void Connect() = 0;
    virtual void SendEvent(std::string_view name, std::string_view value) = 0;
};

} // namespace platform
