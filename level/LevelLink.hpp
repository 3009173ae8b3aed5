#pragma once

#include "platform/core/Event.hpp"

#include <functional>
#include <vector>

class GameManager;

// A component's link to the level's GameManager, for the pieces above the level that subscribe
// to its events. open() runs `connect` with the GameManager as soon as both exist, whichever
// woke first: at once when the level's GameManager is already awake, else when it wakes (and
// again for any GameManager that wakes later, which takes over from the one before). The
// subscriptions `connect` hands to hold() end with the link, so with the component that keeps
// it as a member; a handler may therefore use its component freely.
class LevelLink {
public:
    using Connect = std::function<void(GameManager&)>;

    LevelLink() = default;
    LevelLink(const LevelLink&) = delete;
    LevelLink& operator=(const LevelLink&) = delete;

    void open(Connect connect);
    void hold(platform::Subscription subscription);
    // Ends every subscription and stops waiting for a GameManager.
    void close();

private:
    void attach(GameManager& gm);

    Connect connect_;
    platform::Subscription waiting_;
    std::vector<platform::Subscription> held_;
};
