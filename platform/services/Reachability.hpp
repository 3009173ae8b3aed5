#pragma once

namespace platform {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The device's internet reachability, as the system reports it.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkReachability internetReachability() const = 0;
    bool reachable() const { return internetReachability() != NetworkReachability::NotReachable; }
};

} // namespace platform
