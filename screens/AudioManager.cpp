/*
 * Turns requests for sounds into one-shots on a single audio source, and switches the music by
 * activating or deactivating its own object. Awake must run first: it publishes Instance and
 * connects two inputs, the level's cue event and the service hooks. Start then finds the source,
 * and until that has happened the cue methods do nothing. Each cue method only picks a clip and
 * flags; playCue holds the shared rules on gating, missing clips and vibration.
 */
#include "screens/AudioManager.hpp"

#include "level/GameManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "services/PluginEssentials.hpp"

COIL_REGISTER_COMPONENT(AudioManager)

void AudioManager::Reflect(platform::TypeBuilder<AudioManager>& t) {
    // _source is not registered, because Start fills it from the component on the same object.
    t.field("crush", &AudioManager::crush)
        .field("fruitEat", &AudioManager::fruitEat)
        .field("skullHitSound", &AudioManager::skullHitSound)
        .field("levelFail", &AudioManager::levelFail)
        .field("diamond", &AudioManager::diamond)
        .field("blastSound", &AudioManager::blastSound)
        .field("eatSound", &AudioManager::eatSound)
        .field("button", &AudioManager::button)
        .field("hitSound", &AudioManager::hitSound)
        .field("bgSoundObj", &AudioManager::bgSoundObj)
        .field("tutorialSound", &AudioManager::tutorialSound)
        .field("effect", &AudioManager::effect)
        .field("metalExplode", &AudioManager::metalExplode)
        .field("throwSound", &AudioManager::throwSound)
        .field("chestOpenSound", &AudioManager::chestOpenSound)
        .field("coinSound", &AudioManager::coinSound)
        .field("AddCoin", &AudioManager::AddCoin)
        .method("TargetDeath", &AudioManager::TargetDeath)
        .method("FruitEat", &AudioManager::FruitEat)
        .method("SkullHitGround", &AudioManager::SkullHitGround)
        .method("DiamondCatch", &AudioManager::DiamondCatch)
        .method("Defeat", &AudioManager::Defeat)
        .method("Button", &AudioManager::Button)
        .method("Blast", &AudioManager::Blast)
        .method("Eat", &AudioManager::Eat)
        .method("HitSound", &AudioManager::HitSound)
        .method("TutorialStar", &AudioManager::TutorialStar)
        .method("Effect", &AudioManager::Effect)
        .method("Explode", &AudioManager::Explode)
        .method("Throw", &AudioManager::Throw)
        .method("ChestBox", &AudioManager::ChestBox)
        .method("CoinSound", &AudioManager::CoinSound)
        .method("StopBg", &AudioManager::StopBg)
        .method("Startbg", &AudioManager::Startbg);
}

namespace {

// How a cue plays: vibrating cues give the light vibration of the service hub (when one exists
// and its switch is on); gated cues stay silent while the source still sounds.
enum CueFlags { kPlain = 0, kVibrates = 1, kGated = 2 };

} // namespace

// A manager that wakes later takes over Instance. Both sets of handlers capture this, so their
// subscriptions are kept in members (_level and _services) and not in locals.
void AudioManager::Awake() {
    Instance = this;
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.cuePlayed.subscribe([this](LevelCue cue) {
            // There is no default case: a cue not listed here is ignored, so a new LevelCue needs
            // its own case to be heard.
            switch (cue) {
            case LevelCue::ChestBox:
                ChestBox();
                break;
            case LevelCue::Blast:
                Blast();
                break;
            case LevelCue::StopBg:
                StopBg();
                break;
            case LevelCue::FruitEat:
                FruitEat();
                break;
            case LevelCue::Defeat:
                Defeat();
                break;
            }
        }));
    });
    // The services stop the music for a full-screen ad, start it again after, and play the
    // explosion of the interstitial's gift.
    ServiceHooks& hooks = PluginEssentials::hooks();
    // Wraps a cue method in a handler that runs only while this object is the current Instance, so
    // with two managers alive one hook does not play the explosion twice. The inner lambda copies
    // this and the method pointer, so it does not depend on the local mine.
    auto mine = [this](void (AudioManager::*cue)()) {
        return [this, cue] {
            if (Instance.get() == this) {
                (this->*cue)();
            }
        };
    };
    _services.push_back(hooks.stopMusic.subscribe(mine(&AudioManager::StopBg)));
    _services.push_back(hooks.startMusic.subscribe(mine(&AudioManager::Startbg)));
    _services.push_back(hooks.explodeCue.subscribe(mine(&AudioManager::Explode)));
}

// Clears Instance only if it still points here; a newer manager that has already taken over in
// Awake stays published.
void AudioManager::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void AudioManager::Start() {
    _source = gameObject().GetComponent<platform::AudioSource>();
    if (platform::GameObject* bg = bgSoundObj.get()) {
        if (auto* music = bg->GetComponent<platform::AudioSource>()) {
            music->volume = 0.15f;
        }
    }
}

// The order of the checks matters. No source ends the cue with neither sound nor vibration, and so
// does a closed gate, while a missing clip skips only the sound and the vibration still follows.
static void playCue(platform::AudioSource* source, platform::AudioClip* clip, int flags) {
    if (!source) {
        return;
    }
    // The gate asks the shared source, not the clip, so it cannot tell which sound is keeping it
    // busy.
    if ((flags & kGated) && source->isPlaying()) {
        return;
    }
    if (clip) {
        source->PlayOneShot(clip);
    }
    if (flags & kVibrates) {
        if (PluginEssentials* hub = PluginEssentials::instance.get()) {
            hub->Vibrate_Light();
        }
    }
}

// The flags combine to 1 | 2 = 3. While the source sounds, 3 & kGated is 2 and playCue returns
// early; FruitEat passes 1, where 1 & kGated is 0, so it plays over other sounds.
void AudioManager::TargetDeath() {
    playCue(_source.get(), crush, kVibrates | kGated);
}
void AudioManager::FruitEat() {
    playCue(_source.get(), fruitEat, kVibrates);
}
void AudioManager::SkullHitGround() {
    playCue(_source.get(), skullHitSound, kVibrates);
}
void AudioManager::DiamondCatch() {
    playCue(_source.get(), diamond, kVibrates);
}
void AudioManager::Defeat() {
    playCue(_source.get(), levelFail, kVibrates);
}
void AudioManager::Button() {
    playCue(_source.get(), button, kVibrates);
}
void AudioManager::Blast() {
    playCue(_source.get(), blastSound, kPlain);
}
void AudioManager::Eat() {
    playCue(_source.get(), eatSound, kVibrates | kGated);
}
void AudioManager::HitSound() {
    playCue(_source.get(), hitSound, kVibrates);
}
void AudioManager::TutorialStar() {
    playCue(_source.get(), tutorialSound, kPlain);
}
void AudioManager::Effect() {
    playCue(_source.get(), effect, kVibrates);
}
void AudioManager::Explode() {
    playCue(_source.get(), metalExplode, kVibrates);
}
void AudioManager::Throw() {
    playCue(_source.get(), throwSound, kPlain);
}
void AudioManager::ChestBox() {
    playCue(_source.get(), chestOpenSound, kPlain);
}

// AddCoin works as a latch: the first call raises it and plays, and further calls return at once
// for as long as it stays true.
void AudioManager::CoinSound() {
    if (AddCoin) {
        return;
    }
    AddCoin = true;
    playCue(_source.get(), coinSound, kPlain);
}

// Sets a state and keeps no count, so after two stops, say one from the level and one from an ad,
// a single Startbg brings the music back.
void AudioManager::StopBg() {
    if (platform::GameObject* bg = bgSoundObj.get()) {
        bg->SetActive(false);
    }
}

void AudioManager::Startbg() {
    if (platform::GameObject* bg = bgSoundObj.get()) {
        bg->SetActive(true);
    }
}
