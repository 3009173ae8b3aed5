#pragma once

#include "platform/services/Reachability.hpp"

namespace platform {

// Reachability chosen by the run (`--net on|off`): a local network, or none.
class SimulatedReachability : public Reachability {
public:
    explicit SimulatedReachability(bool online = true) : online_(online) {}
    NetworkReachability internetReachability() const override {
        return online_ ? NetworkReachability::ViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
    }
    void setOnline(bool online) { online_ = online; }

private:
    bool online_;
};

} // namespace platform
