#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Button;
class Material;
class Renderer;
} // namespace platform

class SavedBatch;

// The skin shop, opened over the level from the upgrade panel. It sells the skins for diamonds
// strictly in order (one buy button offers the next skin not yet owned, skipping those a reward
// gave), lets the player select any owned skin (shown on the shop's turning snake and saved for
// the game), grants two more skins and 50 diamonds for rewarded ads, and switches between its
// skin page and the accessory page. Closing it reloads the level, which then wears the choice.
//
// A purchase takes its price and records the skin in one commit; a press that would charge for
// nothing (every skin from the next one on already given, no position left, no price) is
// refused with nothing charged.
class ShopNew : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<ShopNew>& t);
    static inline platform::Ref<ShopNew> instance;

    platform::Ref<platform::Button> unlockedButton;
    platform::Ref<platform::Button> unlockRandomButton;
    std::vector<platform::Ref<platform::Button>> selectSkinBtns;
    std::vector<platform::Ref<platform::Button>> selectedSkinBtns;
    std::vector<platform::Ref<platform::Button>> rewardSkinBtns;
    std::vector<platform::Ref<platform::Button>> rewardSkinBtnsSelected;
    platform::Ref<platform::Renderer> snakeBodyRenderer;
    platform::Ref<platform::Renderer> snakeHeadRenderer;
    std::vector<platform::Material*> snakeBodyMaterial;
    std::vector<platform::Material*> snakeHeadMaterial;
    std::vector<platform::Material*> snakeBodyMaterialRewarded;
    std::vector<platform::Material*> snakeHeadMaterialRewarded;
    std::vector<int> buyValues;
    platform::Ref<platform::Button> closeShopBtn;
    platform::Ref<platform::Button> addCointsBtns;
    platform::Ref<platform::GameObject> diamondsRewardEffect;
    int unlockIndex = 1;
    int rewardOrderNo = 0;
    int selectedIndex = 0;
    int rewardIndex = 0;
    int maxSkinCount = 10;
    platform::Ref<platform::GameObject> shopDisplay;
    bool diamondsRewardedAds = false;
    bool rewardSnakeSkin_1 = false;
    bool rewardSnakeSkin_2 = false;
    int totalSkinItemCount = 0;
    bool check = false;
    // The two pages of the shop and the tabs that switch between them.
    platform::Ref<platform::GameObject> skinPage;
    platform::Ref<platform::GameObject> accessoryPage;
    platform::Ref<platform::Button> skinPageBtn;
    platform::Ref<platform::Button> accessoryPageBtn;

    void SelectButton(int k);
    void UnlockRandom();
    void UnlockRandomBehaviour();
    void ShopClose();
    void LoadScene();
    void RewardedAdsCall(int v);
    void RewardSkin(int index);
    void RewardSkinSelection(int index);
    void RewardedDiamonds();
    void RewardedDiamondsCallBack();
    void UnlockSkinGamePlay(int k);
    void ShowSkinPage();
    void ShowAccessoryPage();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The positions on sale: from 1 up to the last that has both a select button and a place
    // within maxSkinCount.
    int SaleEnd() const;
    void RefreshPrice();
    void ShowDiamonds(int diamonds);
    void SetDiamonds(int diamonds, SavedBatch& batch);
    void Dress(platform::Material* body, platform::Material* head);
    void GiveFromPopup(SavedBatch& batch, int id);
    void WireButtons();

    // The rewarded ad's hooks, held for as long as the component lives.
    std::vector<platform::Subscription> _services;
};
