#pragma once

#include "platform/core/Event.hpp"
#include "services/RankedEvent.hpp"

// The fixed ranks of the reward dispatcher's steps. A reward earned runs them in this order, and
// each step's owner tests and clears its own flag in its handler, so every raised flag is granted
// once: the multiplied claim and the revive of the HUD, the new-item popup, the upgrades, the
// shop, the key chest.
enum RewardStep : int {
    kRewardClaim = 100,
    kRewardRevive = 110,
    kRewardNewItem = 200,
    kRewardUpgrades = 300,
    kRewardShop = 400,
    kRewardKeyChest = 500,
};

// The ranks of what a rewarded ad closed without its reward undoes: the HUD's claim, then the
// new-item popup. A reward that was earned has cleared its flag before the close comes.
enum RewardClosedStep : int {
    kClosedClaim = 100,
    kClosedNewItem = 200,
};

// The ranks of the HUD's part of an interstitial's end: moving on from the victory panel, then
// paying a gift cage's bonus.
enum InterstitialClosedStep : int {
    kClosedVictoryPanel = 100,
    kClosedGiftCage = 200,
};

// Every point at which the services act on the game pieces above them. The pieces register
// their handlers here (the HUD, the popup, the upgrades, the shop, the key chest, the level
// manager, the gift pickup, the sound cues); the service hub and the ad manager raise them.
// Single-owner hooks (the sound cues, the gift pickup) take rank 0.
struct ServiceHooks {
    // Reward dispatch, once per reward earned (ranks: RewardStep).
    RankedEvent<> rewardEarned;
    // A rewarded ad has closed (ranks: RewardClosedStep).
    RankedEvent<> rewardedClosed;
    // A rewarded ad that was to show could not: no reward and no close follow, so every owner
    // of a raised flag but the claim drops it (the claim's offer is gone already and the plain
    // claim sets the flag again).
    platform::Event<> rewardedShowFailed;
    // The hub's interstitial reward: 50 diamonds for the current level (the level manager).
    RankedEvent<int> addLevelDiamonds;
    // The registered gift pickup: its coin effect, and hiding it.
    RankedEvent<> giftCoinEffect;
    RankedEvent<> giftHide;
    // The sound cues.
    RankedEvent<> stopMusic;
    RankedEvent<> startMusic;
    RankedEvent<> explodeCue;
    // An interstitial's end, before the music comes back: the player may steer again (the
    // level manager).
    RankedEvent<> controlsRestored;
    // An interstitial's end on the HUD (ranks: InterstitialClosedStep).
    RankedEvent<> interstitialClosedOnHud;
    // An interstitial loaded or failed to: a gift cage's pending bonus is dropped (the level
    // manager).
    RankedEvent<> giftCageBonusDropped;

    bool hasGiftPickup() const { return !giftHide.empty(); }
};
