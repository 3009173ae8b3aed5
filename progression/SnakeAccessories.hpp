#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Button;
} // namespace platform

class SavedBatch;

// The accessory page of the shop: sells the accessories for diamonds in a fixed order, like the
// skin shop (skipping those a reward granted), lets the player choose the one the snake wears,
// and shows it on the shop's snake. Every position is sold once: buying the last one records
// it as owned like every other, and a press that would charge for nothing is refused.
class SnakeAccessories : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SnakeAccessories>& t);
    static inline platform::Ref<SnakeAccessories> instance;

    std::vector<platform::Ref<platform::Button>> selectSkinBtns;
    std::vector<platform::Ref<platform::Button>> selectedSkinBtns;
    platform::Ref<platform::Button> unlockRandomButton;
    int unlockIndex = 0;
    std::vector<int> buyValues;
    int maxSkinCount = 10;
    platform::Ref<platform::Button> addCointsBtns;
    int selectedIndex = -1;
    platform::Ref<platform::GameObject> accessoriesPanel;
    platform::Ref<platform::GameObject> propsHolder;
    std::vector<platform::Ref<platform::GameObject>> props;
    int totalAccessItemCount = 0;

    void SelectButton(int k);
    void UnlockRandom();
    void UnlockRandomBehaviour();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int SaleEnd() const;
    void RefreshPrice();
    void ShowDiamonds(int diamonds);
    void Wear(int k);
    void GiveFromPopup(SavedBatch& batch, int id);
};
