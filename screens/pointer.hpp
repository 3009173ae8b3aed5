#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Animator;
class Text;
} // namespace platform

// The reward multiplier of the claim panel: a needle swings over zones marked x2, x3 and a
// chest, and its swing animation tells this component which zone it enters (Double, Triple,
// Chest, as animation events on the needle's own object). The multiplier button stops the needle
// (free on the first level, for a rewarded ad elsewhere) and the zone under it pays two or three
// times the level's gold and diamonds, or four or five times them in the chest zone, which also
// gives the new-item popup's pick while items remain. The bonus comes on top of what the level
// has already paid, once per level, and the level then moves on by itself.
class pointer : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<pointer>& t);
    static inline platform::Ref<pointer> instance;

    platform::Ref<platform::Text> multiplyText;
    platform::Ref<platform::Text> goldText;
    platform::Ref<platform::Text> diamondText;
    int gold = 0;
    int diamond = 0;
    int count = 2;
    platform::Ref<platform::Animator> anim;
    int temp = 0;
    platform::Ref<platform::GameObject> bigChest;
    platform::Ref<platform::Animator> claimAnim;
    platform::Ref<platform::Text> chest4X;

    void Double();
    void Triple();
    void Chest();
    void ButtonClick();
    void MultiplierRandom();
    void GiveRewards();
    void Calculation();
    void OpenPanel();
    void ClaimChestReward();
    void OpenNextLevel();
    void LoadNextLevel();
    void FinalChestOpen();

    // The bonus of this level has been paid.
    bool isPaid() const { return _isPaid; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine OpenBigChest();
    // The zone's multiple of the level's amounts, shown in the zone's labels when asked.
    void Multiply(int factor, bool showAmounts);

    bool _isPaid = false;
};
