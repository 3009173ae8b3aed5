#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

class SavedBatch;
class SavedInt;

// The unlock marker on every skin and accessory select button: which item of its shop the button
// stands for (`id`), the saved key that records a reward unlock of it (`savedStr`, one of
// "rewardSkin1".."rewardSkin10", "rewardAccessSkin1".."rewardAccessSkin10"), and whether a reward
// has granted it (`isUnlocked`). The shops read it when they sell in order (a granted item is
// skipped); the new-item popup and the accessory offers set it when they give the item.
class RewardUnlockChecker : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<RewardUnlockChecker>& t);

    bool isUnlocked = false;
    int id = 0;
    std::string savedStr;

    // The saved key `savedStr` names, or null (with one log line) when it names none of the
    // reward keys.
    const SavedInt* savedKey() const;
    // Marks the item granted and records it (1 under `savedStr`) in `batch`.
    void Grant(SavedBatch& batch);
};
