#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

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
    void OnDisable() override;
    void OnTriggerEnter(platform::GameObject& other) override;

private:
    // The pickup's registration with the hub: while it holds, every interstitial close pays
    // the gift; it ends once the gift is hidden.
    std::vector<platform::Subscription> _services;
};
