#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// A climbing pole between two stretches of a level. It opens when the first target group is
// gone; when the head touches it, the snake rides round it and up its stairs to the stretch
// above, which it leaves at the pole's top (the snake's "upper" contact).
class LadderScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<LadderScript>& t);
    static inline platform::Ref<LadderScript> instance;

    bool isRotating = false;
    platform::Ref<platform::GameObject> diamondStand;
    platform::Ref<platform::GameObject> stairs;
    bool _isEnabled = false;
    bool _isCheck = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;
    void OnDestroy() override;
};
