#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Button;
} // namespace platform

// The new-item popup of the victory panel: shortly after the level starts it picks a skin or
// an accessory the player does not own yet (alternating between the two) and offers it for a
// rewarded ad; it also knows when every skin and accessory is owned.
//
// This build has no shops yet: the finished flags, the skin/accessory alternation and the
// refuse button work; the candidate lists, the draw of the offered item, taking it for an ad
// and giving it come with the skin and accessory shops.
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

    void Awake() override;
    void Start() override;

private:
    LevelLink _level;
};
