/*
 * Records that a reward gave an item, both in memory and under the item's saved key. Grant sets
 * the flag, then asks savedKey where to write.
 */
#include "screens/RewardUnlockChecker.hpp"

#include "level/SaveKeys.hpp"
#include "level/SavedBatch.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(RewardUnlockChecker)

void RewardUnlockChecker::Reflect(platform::TypeBuilder<RewardUnlockChecker>& t) {
    t.field("isUnlocked", &RewardUnlockChecker::isUnlocked)
        .field("id", &RewardUnlockChecker::id)
        .field("savedStr", &RewardUnlockChecker::savedStr);
}

const SavedInt* RewardUnlockChecker::savedKey() const {
    const SavedInt* key = SaveKeys::FindInt(savedStr);
    // Being a known saved integer is not enough: without the prefix test a mistyped marker could
    // overwrite an unrelated value with 1.
    const bool reward =
        key && (savedStr.starts_with("rewardSkin") || savedStr.starts_with("rewardAccessSkin"));
    if (!reward) {
        platform::Log::write("Unlock marker " + std::to_string(id) + ": \"" + savedStr +
                             "\" is not a reward key; the grant is not saved");
        return nullptr;
    }
    return key;
}

void RewardUnlockChecker::Grant(SavedBatch& batch) {
    // Set before the key lookup, so a marker with a bad key still counts as unlocked in memory.
    isUnlocked = true;
    if (const SavedInt* key = savedKey()) {
        batch.Set(*key, 1);
    }
}
