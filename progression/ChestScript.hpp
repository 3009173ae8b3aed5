#pragma once

#include "progression/AccessoryOffer.hpp"

// The chest's accessory offer: it always makes its pick a tenth of a second after its first
// frame; its button (wired in the scene to Unlock) gives the accessory and ends the level.
class ChestScript : public AccessoryOffer {
public:
    static void Reflect(platform::TypeBuilder<ChestScript>& t);
    static inline platform::Ref<ChestScript> instance;

    bool isNewItemUnlock = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
