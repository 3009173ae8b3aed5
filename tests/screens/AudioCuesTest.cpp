/*
 * Plays each sound cue of the audio manager and counts clips in the audio system's record of what
 * was played. A table ties each clip name to the manager's field and method, so one loop covers
 * the cues with the same expectations. The fixture builds the scene through a callback that fills
 * those fields, and starting the scene again gives a new manager, on which the coin test depends.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/services/Vibration.hpp"
#include "screens/AudioManager.hpp"

#include <algorithm>
#include <deque>

namespace screenstest {
namespace {

using Clip = platform::AudioClip* AudioManager::*;
using Play = void (AudioManager::*)();

// One row of the table, using member pointers to fill the field and call the method on whichever
// manager is live. `gated` marks a cue that is refused while the source is still sounding.
struct Cue {
    const char* clip;
    Clip field;
    Play play;
    bool gated;
};

const Cue kCues[] = {
    {"crush", &AudioManager::crush, &AudioManager::TargetDeath, true},
    {"fruitEat", &AudioManager::fruitEat, &AudioManager::FruitEat, false},
    {"skullHitSound", &AudioManager::skullHitSound, &AudioManager::SkullHitGround, false},
    {"diamond", &AudioManager::diamond, &AudioManager::DiamondCatch, false},
    {"levelFail", &AudioManager::levelFail, &AudioManager::Defeat, false},
    {"button", &AudioManager::button, &AudioManager::Button, false},
    {"blastSound", &AudioManager::blastSound, &AudioManager::Blast, false},
    {"eatSound", &AudioManager::eatSound, &AudioManager::Eat, true},
    {"hitSound", &AudioManager::hitSound, &AudioManager::HitSound, false},
    {"tutorialSound", &AudioManager::tutorialSound, &AudioManager::TutorialStar, false},
    {"effect", &AudioManager::effect, &AudioManager::Effect, false},
    {"metalExplode", &AudioManager::metalExplode, &AudioManager::Explode, false},
    {"throwSound", &AudioManager::throwSound, &AudioManager::Throw, false},
    {"chestOpenSound", &AudioManager::chestOpenSound, &AudioManager::ChestBox, false},
};

// A level's audio manager with a one-second clip for every cue and a music object.
class AudioCues : public ScreensFixture {
protected:
    AudioCues() {
        platform::Vibration::resetRecord();
        // The callback runs whenever the scene is started, so a restart adds a second set of clips
        // and leaves the old ones in place.
        useScenes({[this](Scene& s) {
            GameObject& o = s.CreateObject("AudioManager");
            o.AddComponent<platform::AudioSource>();
            auto& m = o.AddComponent<AudioManager>();
            for (const Cue& c : kCues) {
                // A deque keeps its elements where they are when it grows at the end; in a vector,
                // growth would invalidate the pointers already given to the manager.
                m.*c.field = &clips.emplace_back(c.clip, 1.f);
            }
            m.coinSound = &clips.emplace_back("coinSound", 1.f);
            GameObject& music = s.CreateObject("Music");
            music.AddComponent<platform::AudioSource>();
            m.bgSoundObj = music;
        }});
        start(0);
    }
    // Looks the instance up on each call, because a restarted scene has another manager.
    AudioManager& cues() { return *AudioManager::Instance.get(); }
    long played(const char* clip) {
        const auto& all = audio->playedClips();
        return std::count(all.begin(), all.end(), clip);
    }

    std::deque<platform::AudioClip> clips;
};

TEST_F(AudioCues, GatedCuesStaySilentWhileTheSourceSoundsAndTheOthersOverlap) {
    for (const Cue& c : kCues) {
        run(1.5f); // everything has ended
        audio->clearPlayedClips();
        (cues().*c.play)();
        // A quarter of a second into a one-second clip the source is still busy, so the second
        // call adds a play only for cues that are not gated.
        run(0.25f);
        (cues().*c.play)();
        EXPECT_EQ(played(c.clip), c.gated ? 1 : 2) << c.clip;
    }
    // Any sound on the source keeps the gated cues quiet, not only their own clip.
    run(1.5f);
    audio->clearPlayedClips();
    cues().Button();
    cues().Eat();
    cues().TargetDeath();
    EXPECT_EQ(audio->playedClips(), std::vector<std::string>{"button"});
    run(1.f);
    cues().Eat();
    EXPECT_EQ(played("eatSound"), 1);
    // Without a service hub nothing vibrates.
    EXPECT_EQ(platform::Vibration::requestCount(), 0);
}

TEST_F(AudioCues, CoinCueSoundsOncePerScene) {
    cues().CoinSound();
    // Outlasts the one-second clip, so the second call is refused because of the manager's own
    // flag and not because the source is busy.
    run(1.5f);
    cues().CoinSound();
    EXPECT_EQ(played("coinSound"), 1);
    EXPECT_TRUE(cues().AddCoin);
    start(0);
    cues().CoinSound();
    // The record is not cleared in between, so 2 is one play from each scene.
    EXPECT_EQ(played("coinSound"), 2);
}

TEST_F(AudioCues, MusicPlaysQuietlyAndIsSwitchedOffAndOn) {
    GameObject* music = cues().bgSoundObj.get();
    EXPECT_FLOAT_EQ(music->GetComponent<platform::AudioSource>()->volume, 0.15f);
    cues().StopBg();
    EXPECT_FALSE(music->activeSelf());
    cues().Startbg();
    EXPECT_TRUE(music->activeSelf());
}

} // namespace
} // namespace screenstest
