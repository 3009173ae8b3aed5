#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// The social service's client: initialised once, with a completion that comes later on the game
// thread; app activations and app events.
class FacebookService {
public:
    using Params = std::map<std::string, std::string>;

    virtual ~FacebookService() = default;

    virtual bool IsInitialized() = 0;
    // `onInitComplete` runs on the game thread once the initialisation has ended, whether it
    // succeeded or not (IsInitialized tells). `onHideGame` is told when the service covers the
    // game.
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool gameShown)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, const Params& params) = 0;
};

} // namespace platform
