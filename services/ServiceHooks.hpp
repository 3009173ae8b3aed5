#pragma once

#include "platform/core/Event.hpp"
#include "services/RankedEvent.hpp"

// The fixed ranks of the reward dispatcher's steps. A reward earned runs them in this order, and
// each step's owner tests and clears its own flag in its handler, so every raised flag is granted
// once: the multiplied claim and the revive of the HUD (Ui), the new-item popup
// (SnakePropsPopup), the upgrades (Upgrades), the shop (ShopNew), the key chest (KeyOpenChest).
enum RewardStep : int {
    kRewardClaim = 100,
    kRewardRevive = 110,
    kRewardNewItem = 200,
    kRewardUpgrades = 300,
    kRewardShop = 400,
    kRewardKeyChest = 500,
};

// The ranks of what a rewarded ad that has closed undoes. A reward that was earned has cleared
// its flag before the close comes, so a flag still raised here was not paid: the HUD's claim
// ends the level in victory and keeps its flag, the new-item popup resumes the victory; every
// other owner drops its flag, so that a later ad, asked for by another offer, cannot pay it.
enum RewardClosedStep : int {
    kClosedClaim = 100,
    kClosedRevive = 110,
    kClosedNewItem = 200,
    kClosedUpgrades = 300,
    kClosedShop = 400,
    kClosedKeyChest = 500,
};

// The ranks of the HUD's part of an interstitial's end: moving on from the victory panel, then
// paying a gift cage's bonus.
enum InterstitialClosedStep : int {
    kClosedVictoryPanel = 100,
    kClosedGiftCage = 200,
};

// Every point at which the services act on the game pieces above them. The pieces subscribe
// their handlers here and hold the subscriptions as members, so a handler ends with its owner
// (the HUD, the popup, the upgrades, the shop, the key chest, the level manager, the gift
// pickup, the sound cues); the service hub and the ad manager raise them, always on the game
// thread. Where the order of several owners matters the event is ranked.
struct ServiceHooks {
    // Reward dispatch, once per reward earned (ranks: RewardStep).
    RankedEvent<> rewardEarned;
    // A rewarded ad has closed (ranks: RewardClosedStep).
    RankedEvent<> rewardedClosed;
    // A rewarded ad that was to show could not: no reward and no close follow, so every owner
    // of a raised flag but the claim drops it (the claim's offer is gone already and the plain
    // claim sets the flag again).
    platform::Event<> rewardedShowFailed;
    // A rewarded offer was taken while no ad is there to show: nothing is asked for and no
    // event follows, so the screen tells the player instead.
    platform::Event<> rewardedUnavailable;
    // The hub's interstitial reward: 50 diamonds for the current level (the level manager).
    platform::Event<int> addLevelDiamonds;
    // The registered gift pickup: its coin effect, and hiding it.
    platform::Event<> giftCoinEffect;
    platform::Event<> giftHide;
    // The sound cues.
    platform::Event<> stopMusic;
    platform::Event<> startMusic;
    platform::Event<> explodeCue;
    // An interstitial's end, before the music comes back: the player may steer again (the
    // level manager).
    platform::Event<> controlsRestored;
    // An interstitial's end on the HUD (ranks: InterstitialClosedStep).
    RankedEvent<> interstitialClosedOnHud;
    // An interstitial loaded or failed to: a gift cage's pending bonus is dropped (the level
    // manager).
    platform::Event<> giftCageBonusDropped;

    bool hasGiftPickup() const { return !giftHide.empty(); }
};
