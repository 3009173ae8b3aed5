#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class AudioClip;
class AudioSource;
} // namespace platform

// Every sound of the level: one sound source on which each cue plays as a one-shot, and the
// background-music object that is switched on and off. The cues of the level's own rules come
// from the GameManager's events.
class AudioManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<AudioManager>& t);
    static inline platform::Ref<AudioManager> Instance;

    platform::Ref<platform::AudioSource> _source;
    platform::AudioClip* crush = nullptr;
    platform::AudioClip* fruitEat = nullptr;
    platform::AudioClip* skullHitSound = nullptr;
    platform::AudioClip* levelFail = nullptr;
    platform::AudioClip* diamond = nullptr;
    platform::AudioClip* blastSound = nullptr;
    platform::AudioClip* eatSound = nullptr;
    platform::AudioClip* button = nullptr;
    platform::AudioClip* hitSound = nullptr;
    platform::Ref<platform::GameObject> bgSoundObj;
    platform::AudioClip* tutorialSound = nullptr;
    platform::AudioClip* effect = nullptr;
    platform::AudioClip* metalExplode = nullptr;
    platform::AudioClip* throwSound = nullptr;
    platform::AudioClip* chestOpenSound = nullptr;
    platform::AudioClip* coinSound = nullptr;
    bool AddCoin = false;

    void TargetDeath();
    void FruitEat();
    void SkullHitGround();
    void DiamondCatch();
    void Defeat();
    void Button();
    void Blast();
    void Eat();
    void HitSound();
    void TutorialStar();
    void Effect();
    void Explode();
    void Throw();
    void ChestBox();
    void CoinSound();
    void StopBg();
    void Startbg();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    LevelLink _level;
    std::vector<platform::Subscription> _services;
};
