#include "actors/GiftInterstitial.hpp"

#include "level/GameTags.hpp"
#include "services/PluginEssentials.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/ParticleSystem.hpp"

COIL_REGISTER_COMPONENT(GiftInterstitial)

void GiftInterstitial::Reflect(platform::TypeBuilder<GiftInterstitial>& t) {
    t.field("coinEffect", &GiftInterstitial::coinEffect)
        .method("GiftIt", &GiftInterstitial::GiftIt);
}

// The hub pays the gift after every interstitial that closes while a gift pickup is registered:
// it plays the coins here and, a moment later, hides the gift.
void GiftInterstitial::Start() {
    instance = this;
    ServiceHooks& hooks = PluginEssentials::hooks();
    _services.push_back(hooks.giftCoinEffect.subscribe([this] {
        if (platform::ParticleSystem* coins = coinEffect.get()) {
            coins->Play();
        }
    }));
    _services.push_back(hooks.giftHide.subscribe([this] { gameObject().SetActive(false); }));
}

// A hidden gift is paid no more.
void GiftInterstitial::OnDisable() {
    _services.clear();
}

void GiftInterstitial::OnTriggerEnter(platform::GameObject& other) {
    if (other.CompareTag(GameTags::Head)) {
        GiftIt();
    }
}

void GiftInterstitial::GiftIt() {
    platform::Log::write("hahahahah");
    PluginEssentials* hub = PluginEssentials::instance.get();
    // Without the hub no ad can show either: the gift goes as it does without network.
    if (!hub || !hub->isNetOn || !hub->IsInternetAvaliable()) {
        gameObject().SetActive(false);
        return;
    }
    hub->ShowInterstitialAds();
}
