#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// The new-item popup of the victory panel. For now it only says whether every item has been
// given and, when the player refuses the offer, closes and lets the victory go on; the item
// draw and the rewarded unlock come with the shops.
class SnakePropsPopup : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SnakePropsPopup>& t);
    static inline platform::Ref<SnakePropsPopup> instance;

    bool isSkinTotalFinished = false;
    bool isAccessorySkin = false;

    // Refuse button: hides the popup and re-runs the victory sequence.
    void NoThanks();
    // Take button without the shops: the same as refusing, for now.
    void Unlock();

    void Awake() override;
    void Start() override;
};
