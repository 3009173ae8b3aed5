#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Animator;
class Button;
} // namespace platform

// The key chest: hidden gifts under mask buttons; every key opens one gift that pays gold or
// diamonds; three more keys come from a rewarded ad; the ninth gift closes the chest.
class KeyOpenChest : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<KeyOpenChest>& t);
    static inline platform::Ref<KeyOpenChest> instance;

    std::vector<int> buttonValues;
    std::vector<platform::Ref<platform::Button>> maskButtons;
    std::vector<platform::Ref<platform::GameObject>> hiddenGifts;
    int count = 0;
    int gemMaxValue = 6;
    int gemMinValue = 2;
    int goldMaxValue = 20;
    int goldMinValue = 10;
    int refCount = 0;
    int buttonPressCount = 0;
    std::vector<platform::Ref<platform::GameObject>> keySprite;
    platform::Ref<platform::Button> extra3keysBtn;
    bool extra3KeysAds = false;
    platform::Ref<platform::Animator> myanimator;
    int showCount = 0;

    void KeyOpenButtonGold(int value, platform::GameObject* obj, platform::Button* maskBtn);
    void KeyOpenButtonGem(int value, platform::GameObject* obj, platform::Button* maskBtn);
    void AddButtonCount();
    void KeyDisable();
    void CountTest();
    void DelayWin();
    void Extra3Keys();
    void AddingExtra3Keys();
    void Victory();

    void Awake() override;
    void Start() override;

private:
    // A press on slot j's mask, after AddButtonCount: opens the gift with what the slot holds
    // at the moment of the press.
    void OpenSlot(std::size_t j, bool diamonds);
    void HideKeyIcon();

    // The reward dispatcher's key-chest step, and dropping the flag of an ad that did not pay.
    void ListenToServices();

    // A gift opens once, even after extra keys unlock its mask again.
    std::vector<bool> _opened;
    std::vector<platform::Subscription> _services;
};
