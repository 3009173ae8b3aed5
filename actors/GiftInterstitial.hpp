#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class ParticleSystem;
} // namespace platform

// A gift pickup: the snake head touching it asks for an interstitial ad, whose close pays the
// gift (the service hub's reward) and then hides it; without network it is simply hidden.
class GiftInterstitial : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<GiftInterstitial>& t);
    static inline platform::Ref<GiftInterstitial> instance;

    platform::Ref<platform::ParticleSystem> coinEffect;

    void GiftIt();

    void Start() override;
    void OnTriggerEnter(platform::GameObject& other) override;
};
