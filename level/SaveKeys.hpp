#pragma once

#include "level/SavedBool.hpp"
#include "level/SavedFloat.hpp"
#include "level/SavedInt.hpp"
#include "level/SavedIntList.hpp"
#include "platform/storage/SaveStore.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

// Every key the game keeps in the saved-progress store, with its kind, the value a read gives
// when it is absent, and the values its meaning allows. Game code reads and writes the store
// only through these, so a key is spelled once and every number it reads has been checked:
//
//     totalGold = SaveKeys::totalScore.Get();
//     totalGold = SaveKeys::totalScore.Sum(totalGold, levelGold);  // never wraps around
//     SaveKeys::totalScore.Set(totalGold);
//     if (SaveKeys::SelectedSnakeIndex.Has()) ...
//     SaveKeys::rewardSkin[k].Set(1);                               // "rewardSkin" k + 1
//
// Each constant is named exactly as its key. Two keys differ only in case and mean different
// things: "LoadCount" (claims since the last new-item popup) and "loadCount" (the recharge
// upgrade count shown in the upgrade panel).
class SaveKeys {
public:
    using Repair = SavedInt::Repair;
    static constexpr int kMax = SavedInt::kMax;
    static constexpr float kFloatMax = SavedFloat::kMax;
    // Skins and accessories each number ten (indices 0 to 9).
    static constexpr int kItems = 10;

    // Wallet and keys.
    static constexpr SavedInt totalScore{"totalScore", 0, 0, kMax};
    static constexpr SavedInt totalDiamond{"totalDiamond", 0, 0, kMax};
    static constexpr SavedInt totalKey{"totalKey", 0, 0, 3};

    // Upgrades. The two floats whose 0 means "not saved yet": "snakeLength" also counts any
    // value of 0 or less as not saved, "loadTime" is a fill rate and never negative.
    static constexpr SavedFloat snakeLength{"snakeLength", 0.f, -kFloatMax, kFloatMax};
    static constexpr SavedFloat snakeSize{"snakeSize", 0.f, 0.f, kFloatMax};
    // Read with the panel's current level as the default.
    static constexpr SavedInt snakeLevel{"snakeLevel", 0, 0, kMax};
    static constexpr SavedInt goldForNextLevel{"goldForNextLevel", 0, 0, kMax};
    static constexpr SavedFloat loadTime{"loadTime", 0.f, 0.f, kFloatMax};
    static constexpr SavedFloat loadCount{"loadCount", 0.f, 0.f, kFloatMax};
    static constexpr SavedInt goldForLoader{"goldForLoader", 0, 0, kMax};
    static constexpr SavedInt eatCount{"eatCount", 0, 0, kMax};
    static constexpr SavedInt goldForEat{"goldForEat", 0, 0, kMax};

    // Level order. "Level" and "lastplayedlevel" are build indices; which of them name a
    // level scene only the running build knows (SavedInt::GetIn).
    static constexpr SavedInt Level{"Level", 0, 0, kMax};
    static constexpr SavedInt lastplayedlevel{"lastplayedlevel", 0, 0, kMax};
    static constexpr SavedInt ismaxreached{"ismaxreached", 0, 0, 1, Repair::ToDefault};
    static constexpr SavedBool started{"started", false};
    static constexpr SavedIntList normallevel{"normallevel"};
    static constexpr SavedIntList withoutgaintlevel{"withoutgaintlevel"};

    // The HUD's level strip and claims.
    static constexpr SavedInt levelshow{"levelshow", 0, 0, 4, Repair::ToDefault};
    static constexpr SavedInt leveldisplay{"leveldisplay", 0, 0, kMax};
    static constexpr SavedInt levelimage{"levelimage", 0, 0, kMax, Repair::ToDefault};
    static constexpr SavedInt LoadCount{"LoadCount", 0, 0, kMax};

    // Skins. At most one of the two selection keys exists and readers test presence first;
    // they take any value, dressing nothing for one that names no skin.
    static constexpr SavedInt SelectedSnakeIndex{"SelectedSnakeIndex", 0,
                                                 std::numeric_limits<int>::min(), kMax};
    static constexpr SavedInt LastSelectedMaterial{"LastSelectedMaterial", 0,
                                                   std::numeric_limits<int>::min(), kMax};
    // Skin 0 is owned from the start: the next skin to buy is 1 or later.
    static constexpr SavedInt UnlockIndexValue{"UnlockIndexValue", 1, 1, kMax, Repair::ToDefault};
    static constexpr SavedInt RewardIndexValue{"RewardIndexValue", 0, 0, 1, Repair::ToDefault};
    static constexpr SavedInt RewardUnlocked1{"RewardUnlocked1", 0, 0, 1, Repair::ToDefault};
    static constexpr SavedInt RewardUnlocked2{"RewardUnlocked2", 0, 0, 1, Repair::ToDefault};
    static constexpr SavedInt totalSkinUnlocked{"totalSkinUnlocked", 0, 0, kMax};
    // rewardSkin[k] is "rewardSkin" k + 1: 1 once skin k was given by the new-item popup.
    static constexpr std::array<SavedInt, kItems> rewardSkin{
        SavedInt::Flag("rewardSkin1"), SavedInt::Flag("rewardSkin2"), SavedInt::Flag("rewardSkin3"),
        SavedInt::Flag("rewardSkin4"), SavedInt::Flag("rewardSkin5"), SavedInt::Flag("rewardSkin6"),
        SavedInt::Flag("rewardSkin7"), SavedInt::Flag("rewardSkin8"), SavedInt::Flag("rewardSkin9"),
        SavedInt::Flag("rewardSkin10")};

    // Accessories. "SelectedSnakeIndexAccess" is -1 (or absent) for none; readers that supply
    // a default pass -1, the others 0.
    static constexpr SavedInt SelectedSnakeIndexAccess{"SelectedSnakeIndexAccess", -1, -1,
                                                       kItems - 1, Repair::ToDefault};
    static constexpr SavedInt UnlockIndexValueAccess{"UnlockIndexValueAccess", 0, 0, kMax};
    static constexpr SavedInt totalAccessUnlocked{"totalAccessUnlocked", 0, 0, kMax};
    // rewardAccessSkin[k] is "rewardAccessSkin" k + 1.
    static constexpr std::array<SavedInt, kItems> rewardAccessSkin{
        SavedInt::Flag("rewardAccessSkin1"), SavedInt::Flag("rewardAccessSkin2"),
        SavedInt::Flag("rewardAccessSkin3"), SavedInt::Flag("rewardAccessSkin4"),
        SavedInt::Flag("rewardAccessSkin5"), SavedInt::Flag("rewardAccessSkin6"),
        SavedInt::Flag("rewardAccessSkin7"), SavedInt::Flag("rewardAccessSkin8"),
        SavedInt::Flag("rewardAccessSkin9"), SavedInt::Flag("rewardAccessSkin10")};

    // The new-item popup's alternation: 0 offers an accessory next, any other value a skin.
    static constexpr SavedInt Check{"Check", 0, std::numeric_limits<int>::min(), kMax};
    // Game starts counted towards the next review prompt.
    static constexpr SavedInt loadedTimes{"loadedTimes", 0, 0, kMax};

    // The player's settings, under keys no progress uses: the music and sound volumes (0 to 1)
    // and the window mode, put in force when the game starts.
    static constexpr SavedFloat settingsMusicVolume{"settingsMusicVolume", 1.f, 0.f, 1.f};
    static constexpr SavedFloat settingsSoundVolume{"settingsSoundVolume", 1.f, 0.f, 1.f};
    static constexpr SavedBool settingsFullscreen{"settingsFullscreen", false};

    // The whole table, in the order above.
    static std::span<const SavedInt* const> Ints();
    static std::span<const SavedFloat* const> Floats();
    static std::span<const SavedBool* const> Bools();
    static std::span<const SavedIntList* const> IntLists();
    // The integer key of that name (a scene's "rewardSkin3", say), or null.
    static const SavedInt* FindInt(std::string_view name);

    // Used by the key classes: the one log line of a repair, and how a read value is shown
    // in it.
    static void ReportRepair(std::string_view key, std::string_view read, std::string_view why,
                             std::string_view used);
    static std::string Describe(const platform::SaveStore::Value& value);
};
