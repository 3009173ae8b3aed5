#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Button;
} // namespace platform

// What the two accessory offer screens share (ChestScript, SnakeAccessProps): shortly after they
// open they pick one accessory the player does not own yet, from the next one the accessory page
// sells onwards and leaving out those a reward granted, show its picture, and give it for free
// when their button is pressed, which then ends the level in victory. With several candidates
// the first (the next one on sale) is never the one offered; with none there is no offer.
class AccessoryOffer : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<AccessoryOffer>& t);

    int totalSnakeSkinUnlockChecker = 0;
    std::vector<platform::Ref<platform::GameObject>> snakeSkin;
    std::vector<platform::Ref<platform::Button>> selectButton;
    std::vector<platform::Ref<platform::GameObject>> snakeImage;
    platform::Ref<platform::GameObject> SnakeDisplayImage;
    int unlockIndexValue = 0;
    platform::Ref<platform::Button> unlockButton;

    void SelectSkin();
    void Unlock();
    void Victory();

protected:
    // Called at the end of SelectSkin when an accessory is offered.
    virtual void Offered() {}
};
