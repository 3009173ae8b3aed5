#pragma once

#include "actors/SideRaySet.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Animator;
} // namespace platform

// A cage that breaks open when the snake's body closes around it on all four sides. An ordinary
// cage is one of the level's targets; a gift cage instead pays a bonus after an interstitial ad.
class CageCrush : public SideRaySet {
public:
    static void Reflect(platform::TypeBuilder<CageCrush>& t);

    bool isOpened = false;
    platform::Ref<platform::Animator> anim;
    bool isGift = false;

    void GiftOpen();
    void DisableObject();

    void Update() override;

private:
    void Open();
};
