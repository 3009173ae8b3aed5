#pragma once

#include "level/SavedBatch.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "screens/ItemShop.hpp"
#include "screens/RewardUnlockChecker.hpp"

#include <memory>
#include <string>
#include <vector>

namespace screenstest {

// A row of items as a shop holds them, for the pieces below the shops: each item has a slot
// whose child 2 is the owned marker and whose select button carries the unlock marker, and a
// picture object with a sprite. It registers as the shop of its kind while its holder lives, and
// records what the popup gives away.
struct ItemShelf {
    std::vector<platform::Ref<platform::Button>> buttons;
    std::vector<platform::Ref<platform::GameObject>> pictures;
    std::vector<std::unique_ptr<platform::Sprite>> sprites;
    int next = 0;
    std::vector<int> given;

    static std::shared_ptr<ItemShelf> make(platform::Scene& s, ItemShop::Kind kind, int items,
                                           const std::string& prefix, int next = 0) {
        auto shelf = std::make_shared<ItemShelf>();
        shelf->next = next;
        platform::GameObject& holder = s.CreateObject(prefix + "Shelf");
        for (int k = 0; k < items; ++k) {
            platform::GameObject& slot =
                s.CreateObject(prefix + "Slot" + std::to_string(k), &holder);
            auto& select = s.CreateObject("Select", &slot).AddComponent<platform::Button>();
            auto& marker = select.gameObject().AddComponent<RewardUnlockChecker>();
            marker.id = k;
            marker.savedStr = (kind == ItemShop::Kind::Skins ? "rewardSkin" : "rewardAccessSkin") +
                              std::to_string(k + 1);
            s.CreateObject("Back", &slot);
            s.CreateObject("Owned", &slot).SetActive(false);
            shelf->buttons.emplace_back(select);
            shelf->sprites.push_back(
                std::make_unique<platform::Sprite>(prefix + std::to_string(k)));
            platform::GameObject& picture = s.CreateObject(prefix + "Picture" + std::to_string(k));
            auto& r = picture.AddComponent<platform::SpriteRenderer>();
            r.sprite = shelf->sprites.back().get();
            r.setEnabled(false);
            shelf->pictures.emplace_back(picture);
        }
        std::weak_ptr<ItemShelf> weak = shelf;
        ItemShop::Register(kind, holder,
                           {[weak] { return weak.lock() ? weak.lock()->next : 0; },
                            [weak]() -> const std::vector<platform::Ref<platform::Button>>& {
                                static const std::vector<platform::Ref<platform::Button>> none;
                                auto s = weak.lock();
                                return s ? s->buttons : none;
                            },
                            [weak](SavedBatch& batch, const RewardUnlockChecker& marker) {
                                batch.Commit();
                                if (auto s = weak.lock()) {
                                    s->given.push_back(marker.id);
                                }
                            }});
        return shelf;
    }

    RewardUnlockChecker& marker(int k) const {
        return *buttons[static_cast<std::size_t>(k)]
                    ->gameObject()
                    .GetComponent<RewardUnlockChecker>();
    }
    // The item whose picture is `sprite`, or -1.
    int itemShowing(const platform::Sprite* sprite) const {
        for (std::size_t k = 0; k < sprites.size(); ++k) {
            if (sprites[k].get() == sprite) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
};

} // namespace screenstest
