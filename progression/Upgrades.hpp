#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Animator;
class Button;
class ParticleSystem;
class Sprite;
class Text;
} // namespace platform

// The upgrade panel shown before the player's first touch: three permanent upgrades bought with
// gold, each at its own rising price (a longer snake, a faster recharge of the mouth, more
// swallows per charge), each offered for a rewarded ad when the gold is short; and the button
// that opens the skin shop. Its numbers are reloaded from the saved progress on every first
// frame; a purchase takes its price and saves the upgrade in one commit.
class Upgrades : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Upgrades>& t);
    static inline platform::Ref<Upgrades> instance;

    platform::Ref<platform::ParticleSystem> effectSnakeSize;
    platform::Ref<platform::ParticleSystem> effectSnakeLoader;
    platform::Ref<platform::ParticleSystem> effectSnakeEat;
    platform::Ref<platform::GameObject> HandSnakelevel;
    platform::Ref<platform::GameObject> HandSnakeLoader;
    platform::Ref<platform::GameObject> HandSnakeEat;
    platform::Ref<platform::Button> snakeLengthButton;
    platform::Ref<platform::Animator> animator;
    float size = 0.f;
    int level = 0;
    int requiredGoldForLevel = 0;
    platform::Ref<platform::Text> snakeSizeText;
    platform::Ref<platform::Text> goldTextForSnakeSize;
    platform::Ref<platform::Button> snakeSwallowLoaderButton;
    int requiredGoldForLoadTime = 0;
    platform::Ref<platform::Text> snakeLoadText;
    platform::Ref<platform::Text> goldTextForSnakeLoader;
    float loaderValue = 0.f;
    float loadCount = 0.f;
    platform::Ref<platform::Button> snakeEatModifierButton;
    int requiredGoldForEatModify = 0;
    platform::Ref<platform::Text> snakeEatText;
    platform::Ref<platform::Text> goldTextForSnakeEat;
    platform::Ref<platform::Button> shopButton;
    platform::Ref<platform::GameObject> shopPanel;
    platform::Sprite* snakeRewardSprite = nullptr;
    platform::Sprite* tempsize = nullptr;
    platform::Sprite* temploader = nullptr;
    platform::Sprite* tempeat = nullptr;
    bool isSnakeSizeRewarded = false;
    bool isSnakeLoaderRewarded = false;
    bool isSnakeEatRewarded = false;

    // Button handlers.
    void SnakeLevel();
    void SnakeLoader();
    void SnakeEat();
    void ShopOpen();
    // The reward dispatcher's grants.
    void SizeReward();
    void LoaderReward();
    void EatReward();
    // Label refreshes.
    void SettingUpSnakeSize();
    void SnakeLoaderValueSetUp();
    void SnakeEatValueSetUp();
    void Common();
    void NoCoins();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Kind { Size, Loader, Eat };
    // Not enough gold: the upgrade is asked of a rewarded ad (its flag alone raised).
    void AskForAd(Kind kind);
    // The upgrade itself, bought (the price is taken and rises) or rewarded.
    void ApplySize(bool paid);
    void ApplyLoader(bool paid);
    void ApplyEat(bool paid);
    void Celebrate(const platform::Ref<platform::ParticleSystem>& effect);
    void ShowTotalGold(int gold);
    int TotalGold() const;

    // The rewarded ad's hooks, held for as long as the component lives.
    std::vector<platform::Subscription> _services;
};
