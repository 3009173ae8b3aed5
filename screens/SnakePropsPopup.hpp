#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "screens/ItemShop.hpp"

#include <vector>

namespace platform {
class Button;
} // namespace platform

// The new-item popup of the victory panel. Shortly after the level starts it picks a skin or an
// accessory the player does not own yet (alternating between the two across loads) and shows its
// picture; the victory after two claims offers it here for a rewarded ad, and the multiplier's
// chest zone gives it for free. It also knows when every skin and accessory is owned.
//
// The items live in the shops above it, which register with ItemShop; each item's select button
// carries a RewardUnlockChecker. Without a shop of a kind there are no candidates of that kind.
class SnakePropsPopup : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SnakePropsPopup>& t);
    static inline platform::Ref<SnakePropsPopup> instance;

    platform::Ref<platform::GameObject> ChestDisplayImage;
    platform::Ref<platform::GameObject> SnakeDisplayImage;
    int unlockIndexValue = 0;
    platform::Ref<platform::Button> keepItBtn;
    platform::Ref<platform::Button> noTHanksBwtn;
    platform::Ref<platform::Button> unlockButton;
    int check = 0;
    std::vector<platform::Ref<platform::GameObject>> snakeSkin;
    std::vector<platform::Ref<platform::Button>> selectButtonSkin;
    std::vector<platform::Ref<platform::GameObject>> snakeImageSkin;
    std::vector<platform::Ref<platform::GameObject>> snakeAccess;
    std::vector<platform::Ref<platform::Button>> selectButtonAccess;
    std::vector<platform::Ref<platform::GameObject>> snakeImageAccess;
    bool isSnakeAccessEnabled = false;
    bool isSnakeSkinEnabled = false;
    bool isSnakePropDisplayed = false;
    bool isAccessFinished = false;
    bool isSkinFinished = false;
    bool isSkinTotalFinished = false;

    void RewardStatusCheck();
    void PropsUnlockOption();
    void SnakeSkinAdd();
    void SnakeAccessAdd();
    void Selection();
    void SelectSkin();
    void SelectAccess();
    void NewSnakePropDisplayButton();
    void Unlock();
    // Refuse button: closes the popup and lets the victory go on.
    void Victory();

    // This level's pick found an item to offer and it has not been given yet (the popup and the
    // chest zone have something to give).
    bool hasOffer() const;

    void Awake() override;
    void Start() override;

private:
    // Appends the items of `kind` from the next one its shop sells, leaving out those a reward
    // has granted.
    void AddCandidates(ItemShop::Kind kind,
                       std::vector<platform::Ref<platform::GameObject>>& pictures,
                       std::vector<platform::Ref<platform::Button>>& buttons,
                       const std::vector<platform::Ref<platform::GameObject>>& allPictures);
    // The pick of `skin` (else an accessory) when that kind has a candidate; otherwise the other
    // kind when it is not finished and has one; otherwise no offer. Returns what was picked.
    enum class Pick { Skin, Accessory, None };
    Pick Choose(bool skin) const;
    void Offer(std::vector<platform::Ref<platform::GameObject>>& pictures,
               std::vector<platform::Ref<platform::Button>>& buttons);
    void ListenForRewards();

    LevelLink _level;
    // The rewarded ad's hooks, held for as long as the popup lives.
    std::vector<platform::Subscription> _services;
};
