/*
 * Each call is written to the shared log; only Init also changes state, through a completion that
 * goes to deliver_ or, when that is empty, runs before Init returns.
 */
#include "platform/services/SimulatedFacebook.hpp"

#include "platform/services/AnalyticsLog.hpp"

namespace platform {

bool SimulatedFacebook::IsInitialized() {
    log_.record("facebook", "isInitialized");
    return initialized_;
}

void SimulatedFacebook::Init(std::function<void()> onInitComplete,
                             std::function<void(bool)> /*onHideGame*/) {
    log_.record("facebook", "init");
    auto complete = [this, done = std::move(onInitComplete)] {
        // Set before the callback, which can then already see the outcome through IsInitialized.
        initialized_ = initSucceeds_;
        if (done) {
            done();
        }
    };
    if (deliver_) {
        deliver_(std::move(complete));
    } else {
        complete();
    }
}

void SimulatedFacebook::ActivateApp() {
    log_.record("facebook", "activateApp");
}

void SimulatedFacebook::LogAppEvent(std::string_view name, const Params& params) {
    log_.record("facebook", "logAppEvent", {{"name", name}, {"params", params}});
}

} // namespace platform
