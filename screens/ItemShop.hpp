#pragma once

#include "platform/core/Ref.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Button;
class Object;
} // namespace platform

class RewardUnlockChecker;
class SavedBatch;

// What a shop of items shows the new-item popup and the accessory offers, which sit below the
// shops: the skin shop and the accessory page each register theirs while they live. The popup
// reads which item the shop sells next and the item's select buttons (in shop order), and tells
// the shop when it has given an item away, so the shop counts it and puts it on.
class ItemShop {
public:
    enum class Kind { Skins, Accessories };

    struct Handlers {
        // The next position the shop would sell.
        std::function<int()> unlockIndex;
        // The select button of every position, in shop order.
        std::function<const std::vector<platform::Ref<platform::Button>>&()> selectButtons;
        // `marker`'s item has been given away and its grant is in `batch`: the shop adds its own
        // changes (the count, the selection), commits the batch and puts the item on.
        std::function<void(SavedBatch& batch, const RewardUnlockChecker& marker)> given;
    };

    // Registers `owner`'s shop of `kind`; it ends with the owner. A later one takes over.
    static void Register(Kind kind, const platform::Object& owner, Handlers handlers);
    // The live shop of `kind`, or null.
    static const Handlers* Of(Kind kind);

private:
    struct Entry {
        std::weak_ptr<char> alive;
        Handlers handlers;
    };
    static Entry& entry(Kind kind);
};
