#pragma once

#include "platform/core/Ref.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class Button;
class GameObject;
} // namespace platform

class RewardUnlockChecker;

// What the two shop pages (skins, accessories) share about their rows of items: each item has a
// select button sitting in a slot whose child 2 is the slot's owned marker, an unlock marker on
// the select button, and a price; the buy button's child 1 holds the price label. Every look-up
// is bounded: a position past a list finds nothing.
class ShopShelf {
public:
    using Buttons = std::vector<platform::Ref<platform::Button>>;

    static platform::Button* at(const Buttons& buttons, int index);
    static RewardUnlockChecker* marker(const Buttons& buttons, int index);
    // Whether a reward has granted the item at `index`.
    static bool granted(const Buttons& buttons, int index);
    // The select button and the slot's owned marker of `index` shown.
    static void showOwned(const Buttons& buttons, int index);
    // The first position from `from` on that no reward has granted, or none.
    static std::optional<int> firstNotGranted(const Buttons& buttons, int from);
    // The price of `index`, or none when the table has no entry for it.
    static std::optional<int> price(const std::vector<int>& buyValues, int index);
    // The buy button's price label (its child 1) shows `price`, or nothing.
    static void showPrice(const platform::Ref<platform::Button>& buy, std::optional<int> price);
    static void setShown(platform::GameObject* object, bool shown);
    static void setShown(platform::Button* button, bool shown);
    // One log line when a price table is shorter than the items it prices.
    static void checkPrices(std::string_view shop, const std::vector<int>& buyValues,
                            std::size_t items);
};
