#pragma once

#include <map>
#include <string>

namespace platform {

// What an ad network is asked for and what it reports back: the value types shared by the ad
// handles. A request carries no targeting or extras.
struct AdRequest {};

// Why a load or a show failed, as the network words it.
struct AdError {
    std::string message;
};

// What a watched rewarded ad pays, as the network's ad unit is set up.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// A banner's size in pixels. `fullWidth` asks for the anchored adaptive size of a portrait
// screen at its whole width: the network decides the height.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    static AdSize fullWidthPortrait() { return {0, 0, true}; }
};

enum class AdPosition { Top, Bottom };

// How far the initialisation of each mediation adapter got.
enum class AdapterState { NotReady = 0, Ready = 1 };

// Adapter name to state, as the initialisation's completion reports it.
using AdapterStatusMap = std::map<std::string, AdapterState>;

} // namespace platform
