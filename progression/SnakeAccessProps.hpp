#pragma once

#include "progression/AccessoryOffer.hpp"

// The accessory offer panel: it makes its pick a tenth of a second after its first frame when
// the scene gave it candidates to start from, and its keep button gives the accessory and ends
// the level.
class SnakeAccessProps : public AccessoryOffer {
public:
    static void Reflect(platform::TypeBuilder<SnakeAccessProps>& t);
    static inline platform::Ref<SnakeAccessProps> instance;

    platform::Ref<platform::Button> keepItBtn;
    platform::Ref<platform::Button> noTHanksBtn;
    platform::Ref<platform::GameObject> snakeSkinPanel;
    bool isSpawn = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void Offered() override;
};
