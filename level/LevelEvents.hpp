#pragma once

#include "platform/core/Event.hpp"

#include <string_view>

namespace platform {
class GameObject;
} // namespace platform

// The sound cues that the level's own rules play.
enum class LevelCue { ChestBox, Blast, StopBg, FruitEat, Defeat };

// What a victory panel shows: the level's earnings, the player's totals as the branch leaves
// them, and the diamonds the triple claim offers.
struct VictoryScore {
    int levelGold = 0;
    int levelDiamond = 0;
    int totalGold = 0;
    int totalDiamond = 0;
    int claimX3Diamonds = 0;
};

// What the level announces to the pieces above it (the screen, the sound cues, the level order,
// the new-item popup, the snake and the crowd), which subscribe through a LevelLink. Each event
// is raised inside the GameManager operation that causes it, at the point where the rules put
// its effect, so the subscribers' effects land in the same order as if the level made them
// itself; the level never knows who listens.
struct LevelEvents {
    // The head-up display's counters: targets left, the level's gold and diamonds, food eaten,
    // the player's totals (gold, diamonds) and keys as read at the start.
    platform::Event<int> targetCountChanged;
    platform::Event<int> levelGoldChanged;
    platform::Event<int> levelDiamondChanged;
    platform::Event<int> foodCountChanged;
    platform::Event<int, int> totalsShown;
    platform::Event<int> keysShown;

    // The power-up: its meter shown or hidden at the start, a power-up begun.
    platform::Event<bool> powerUpMeterShown;
    platform::Event<> powerUpStarted;

    // The kill display: a combo bonus of n kills, the kill counter at n, their resets, a payout.
    platform::Event<int> comboBonusShown;
    platform::Event<int> killShown;
    platform::Event<> comboReset;
    platform::Event<> comboDisplayReset;
    platform::Event<> coinAdded;

    // Texts the rules write: a hint line, the defeat panel's reason.
    platform::Event<std::string_view> promptShown;
    platform::Event<std::string_view> defeatReasonWritten;

    // The level's end. The victory branches, in the order Victory tests them: the key chest;
    // the new-item offer (asked first whether one is due: a subscriber sets the flag); the
    // claim panel. Then the plain claim's button coming due, the defeat panel, and the moment
    // the level's progress is to be saved.
    platform::Event<> confettiShown;
    platform::Event<> keyChestOpened;
    platform::Event<bool&> newItemOfferAsked;
    platform::Event<const VictoryScore&> newItemOffered;
    platform::Event<const VictoryScore&> claimPanelOpened;
    platform::Event<> normalClaimDue;
    platform::Event<> defeatShown;
    platform::Event<> levelSaveDue;
    // A revive paid for the failed level: the defeat panel goes, and the snake stands again
    // where it last had ground under it.
    platform::Event<> revived;

    platform::Event<LevelCue> cuePlayed;

    // The snake: steering switched on or off, the tail blink, a body segment collapsed by a hit
    // (true) or restored (false).
    platform::Event<bool> steeringSwitched;
    platform::Event<> tailBlinked;
    platform::Event<platform::GameObject&, bool> segmentCollapsed;
    // The snake has taken hold of a pole or the end object: every segment follows tightly
    // until it passes the top.
    platform::Event<> climbBegun;

    // The gates of a staged level: the bridge on this object is to open (each bridge listens
    // for its own object).
    platform::Event<platform::GameObject&> gateOpenAsked;

    // The crowd: the sad faces' turn in the level's per-frame step, and a sad face asked for.
    platform::Event<> sadFacesStep;
    platform::Event<> emojiAsked;
};
