/*
 * Looks up and shows the parts of one shop row for the pages that own the lists; it keeps no state
 * of its own. The look-ups that take a button list go through at, which turns a bad position into
 * null, and the callers here test for that null before going on. Granted state is read live from
 * the marker component, so a marker set while the page loads steers later sales.
 */
#include "progression/ShopShelf.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "screens/RewardUnlockChecker.hpp"

#include <string>

platform::Button* ShopShelf::at(const Buttons& buttons, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < buttons.size()
               ? buttons[static_cast<std::size_t>(index)].get()
               : nullptr;
}

RewardUnlockChecker* ShopShelf::marker(const Buttons& buttons, int index) {
    platform::Button* b = at(buttons, index);
    return b ? b->gameObject().GetComponent<RewardUnlockChecker>() : nullptr;
}

// A missing button or marker counts as not granted, so firstNotGranted can stop on such a
// position.
bool ShopShelf::granted(const Buttons& buttons, int index) {
    const RewardUnlockChecker* m = marker(buttons, index);
    return m && m->isUnlocked;
}

void ShopShelf::showOwned(const Buttons& buttons, int index) {
    platform::Button* b = at(buttons, index);
    if (!b) {
        return;
    }
    b->gameObject().SetActive(true);
    if (platform::GameObject* slot = b->gameObject().parent()) {
        setShown(slot->child(2), true);
    }
}

std::optional<int> ShopShelf::firstNotGranted(const Buttons& buttons, int from) {
    // A negative start begins at 0. With 3 and 4 granted in a list of ten, a search from 3 returns
    // 5.
    for (int i = std::max(0, from); static_cast<std::size_t>(i) < buttons.size(); ++i) {
        if (!granted(buttons, i)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> ShopShelf::price(const std::vector<int>& buyValues, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buyValues.size()) {
        return std::nullopt;
    }
    return buyValues[static_cast<std::size_t>(index)];
}

void ShopShelf::showPrice(const platform::Ref<platform::Button>& buy, std::optional<int> price) {
    platform::Button* b = buy.get();
    platform::GameObject* holder = b ? b->gameObject().child(1) : nullptr;
    if (auto* label = holder ? holder->GetComponentInChildren<platform::Text>(true) : nullptr) {
        // Without a price the label is emptied, so the previous item's number does not linger.
        label->text = price ? std::to_string(*price) : std::string();
    }
}

void ShopShelf::setShown(platform::GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

void ShopShelf::setShown(platform::Button* button, bool shown) {
    if (button) {
        button->gameObject().SetActive(shown);
    }
}

void ShopShelf::checkPrices(std::string_view shop, const std::vector<int>& buyValues,
                            std::size_t items) {
    // With 8 prices for 10 items, positions 8 and 9 are the ones price finds nothing for.
    if (buyValues.size() < items) {
        platform::Log::write(std::string(shop) + ": " + std::to_string(buyValues.size()) +
                             " prices for " + std::to_string(items) +
                             " items; the items without a price are not sold");
    }
}
