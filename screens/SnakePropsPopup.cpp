#include "screens/SnakePropsPopup.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"
#include "screens/Ui.hpp"

COIL_REGISTER_COMPONENT(SnakePropsPopup)

void SnakePropsPopup::Reflect(platform::TypeBuilder<SnakePropsPopup>& t) {
    t.field("ChestDisplayImage", &SnakePropsPopup::ChestDisplayImage)
        .field("SnakeDisplayImage", &SnakePropsPopup::SnakeDisplayImage)
        .field("keepItBtn", &SnakePropsPopup::keepItBtn)
        .field("noTHanksBwtn", &SnakePropsPopup::noTHanksBwtn)
        .field("selectButtonSkin", &SnakePropsPopup::selectButtonSkin)
        .field("snakeImageSkin", &SnakePropsPopup::snakeImageSkin)
        .field("selectButtonAccess", &SnakePropsPopup::selectButtonAccess)
        .field("snakeImageAccess", &SnakePropsPopup::snakeImageAccess)
        .method("RewardStatusCheck", &SnakePropsPopup::RewardStatusCheck)
        .method("PropsUnlockOption", &SnakePropsPopup::PropsUnlockOption)
        .method("Selection", &SnakePropsPopup::Selection)
        .method("NewSnakePropDisplayButton", &SnakePropsPopup::NewSnakePropDisplayButton)
        .method("Unlock", &SnakePropsPopup::Unlock)
        .method("Victory", &SnakePropsPopup::Victory);
}

void SnakePropsPopup::Awake() {
    instance = this;
    // The victory offers a new item instead of the claim panel after two claims, as long as
    // items remain to be won.
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.newItemOfferAsked.subscribe([this](bool& due) {
            const Ui* ui = Ui::instance.get();
            due = due || (ui && !isSkinTotalFinished && ui->loadCount == 2);
        }));
    });
}

void SnakePropsPopup::Start() {
    Invoke("RewardStatusCheck", 0.5f);
    Invoke("PropsUnlockOption", 0.5f);
    Invoke("Selection", 1.f);
    check = SaveKeys::Check.Get();
    if (platform::Button* refuse = noTHanksBwtn.get()) {
        refuse->onClick.AddListener([self = platform::Ref<SnakePropsPopup>(this)] {
            if (SnakePropsPopup* popup = self.get()) {
                popup->Victory();
            }
        });
    }
}

void SnakePropsPopup::RewardStatusCheck() {
    // Eight skins and ten accessories can be won.
    if (SaveKeys::totalSkinUnlocked.Get() > 7) {
        isSkinFinished = true;
        platform::Log::write("isFinished");
    }
    if (SaveKeys::totalAccessUnlocked.Get() > 9) {
        isAccessFinished = true;
        platform::Log::write("isFinishedAccess");
    }
}

void SnakePropsPopup::PropsUnlockOption() {
    SnakeAccessAdd();
    SnakeSkinAdd();
}

// The candidates are the shop items not owned yet; they come with the skin and accessory
// shops, until then there are none.
void SnakePropsPopup::SnakeSkinAdd() {}
void SnakePropsPopup::SnakeAccessAdd() {}

void SnakePropsPopup::Selection() {
    if (!isAccessFinished && !isSkinFinished) {
        if (check != 0) {
            isSnakeSkinEnabled = true;
            check = 0;
            SelectSkin();
            SaveKeys::Check.Set(0);
        } else {
            check = 1;
            isSnakeAccessEnabled = true;
            SelectAccess();
            SaveKeys::Check.Set(1);
        }
        return;
    }
    if (isSkinFinished) {
        if (isAccessFinished) {
            isSkinTotalFinished = true;
            return;
        }
        isSnakeAccessEnabled = true;
        check += 1;
        SelectAccess();
        SaveKeys::Check.Set(check);
        return;
    }
    isSnakeSkinEnabled = true;
    check = 0;
    SelectSkin();
    SaveKeys::Check.Set(0);
}

// Drawing the offered item from the candidates and showing its picture comes with the shops.
void SnakePropsPopup::SelectSkin() {}
void SnakePropsPopup::SelectAccess() {}

// Taking the item is paid by a rewarded ad of the service hub, which this build does not have:
// the take button does nothing without the hub.
void SnakePropsPopup::NewSnakePropDisplayButton() {}

// Giving the offered item marks it owned in its shop and dresses the snake; it comes with the
// shops. Until then there is no item to give.
void SnakePropsPopup::Unlock() {}

void SnakePropsPopup::Victory() {
    // The popup stands in for the claim panel; refusing takes it down so that the claim panel
    // the victory sequence opens next is not left underneath it.
    if (Ui* ui = Ui::instance.get()) {
        if (platform::GameObject* panel = ui->snakeSkinPanel.get()) {
            panel->SetActive(false);
        }
    }
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}
