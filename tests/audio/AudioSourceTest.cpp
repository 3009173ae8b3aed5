/*
 * Checks what an AudioSource reports as playing while time passes, and how Stop(), hiding and
 * volume changes reach the mixer. The fixture joins an engine, an AudioSystem over a recording
 * mixer and one source; tests start clips, move the clock with run(), then compare the views of
 * source, system and mixer. In the system, playedClips() is the history of started clips, while
 * playingCount() covers only those sounding now. The last two tests build their own engine, one
 * without an audio system and one with a headless system that plays music across scenes.
 */
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/BackgroundMusic.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

// Remembers what the sources asked of the mixer.
class RecordingMixer : public AudioMixer {
public:
    const char* name() const override { return "recording"; }
    void start(int voice, const AudioClip&, float volume, bool) override {
        volumes[voice] = volume;
    }
    // Kept as a list, so its size counts the stop requests, which the hiding test relies on.
    void stop(int voice) override { stopped.push_back(voice); }
    void setVolume(int voice, float volume) override { volumes[voice] = volume; }

    std::map<int, float> volumes;
    std::vector<int> stopped;
};

constexpr float kDt = 1.f / 64.f; // exact in binary, so frame counts land on clip ends

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto m = std::make_unique<RecordingMixer>();
        // Fetched before the move below hands the mixer to the system.
        mixer = m.get();
        audio = &engine.addSubsystem(std::make_unique<AudioSystem>(std::move(m)));
        auto& o = engine.activeScene().CreateObject("AudioManager");
        source = &o.AddComponent<AudioSource>();
    }
    void run(float seconds) { engine.run(seconds, kDt); }

    Engine engine;
    RecordingMixer* mixer = nullptr;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
    AudioClip eat{"eatSound", 0.5f};
    AudioClip button{"button", 0.25f};
};

TEST_F(AudioSourceTest, IsPlayingFollowsClipLengthsInRealTimeWithOverlappingOneShots) {
    // With the time scale at 0, scaled time stands still. Clips timed by it would never end, and
    // the last step below would fail.
    engine.setTimeScale(0.f); // a paused game does not stretch sounds
    source->PlayOneShot(&eat);
    EXPECT_TRUE(source->isPlaying());
    // 24 frames of 1/64 s, which leaves 0.125 s of the 0.5 s clip to overlap with the button.
    run(0.375f);
    source->PlayOneShot(&button); // until 0.625
    struct Step {
        float advance;
        bool playing;
    };
    // 0.4375: both; 0.5625: the button alone; 0.6875: silence.
    for (const Step s : {Step{0.0625f, true}, Step{0.125f, true}, Step{0.125f, false}}) {
        run(s.advance);
        EXPECT_EQ(source->isPlaying(), s.playing) << engine.unscaledTime();
    }
    EXPECT_EQ(audio->playedClips(), (std::vector<std::string>{"eatSound", "button"}));
}

TEST_F(AudioSourceTest, OwnClipLoopsUntilStoppedAndHidingSilencesEverything) {
    source->clip = &eat;
    source->loop = true;
    source->Play();
    source->PlayOneShot(&button);
    // Two seconds are four rounds of the looping clip and far more than the 0.25 s one-shot, which
    // ends by itself.
    run(2.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(audio->isPlaying("eatSound"));
    EXPECT_FALSE(audio->isPlaying("button"));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio->playingCount(), 0u);

    source->loop = false;
    source->playOnAwake = true;
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(&button); // a hidden source stays silent
    // Still the two starts from above: a call on a hidden source is not even recorded as played.
    EXPECT_EQ(audio->playedClips().size(), 2u);
    source->gameObject().SetActive(true); // shown again: plays its own clip
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(&button);
    source->gameObject().SetActive(false);
    EXPECT_EQ(audio->playingCount(), 0u);
    // One stop comes from Stop() on the looping clip and two from the last hiding, which cut off
    // the source's own clip and the button. The first button ran out by itself and the first
    // hiding found nothing playing, so neither adds a stop.
    EXPECT_EQ(mixer->stopped.size(), 3u);
}

TEST_F(AudioSourceTest, VolumeChangesReachPlayingVoices) {
    source->clip = &eat;
    source->loop = true;
    source->volume = 1.f;
    source->Play();
    source->PlayOneShot(&button, 0.5f);
    ASSERT_EQ(mixer->volumes.size(), 2u);
    source->volume = 0.15f;
    // The volume field is read once a frame, so one frame has to pass before the mixer hears of
    // the change.
    run(kDt);
    EXPECT_FLOAT_EQ(mixer->volumes.begin()->second, 0.15f);
    // The one-shot keeps its own factor of 0.5 under the new source volume: 0.15 * 0.5 = 0.075.
    EXPECT_FLOAT_EQ(mixer->volumes.rbegin()->second, 0.075f);
    audio->setMasterVolume(0.5f);
    // The master volume reaches the playing voices at once, without a frame in between: 0.15 * 0.5
    // = 0.075.
    EXPECT_FLOAT_EQ(mixer->volumes.begin()->second, 0.075f);
}

TEST(AudioWithoutSystem, SourcesStillTrackWhatPlays) {
    // No AudioSystem is added here, so the source has to follow the clip's length by itself.
    Engine bare;
    AudioClip eat("eatSound", 0.5f);
    auto& o = bare.activeScene().CreateObject("bg");
    auto& s = o.AddComponent<AudioSource>();
    s.PlayOneShot(&eat);
    EXPECT_TRUE(s.isPlaying());
    // Exactly 32 frames, so the clock stands right on the clip's end, and that moment already
    // counts as over.
    bare.run(0.5f, kDt);
    EXPECT_FALSE(s.isPlaying());
}

TEST(BackgroundMusicTest, OneSurvivingMusicPlaysOnAcrossScenes) {
    Engine engine;
    auto& audio = engine.addSubsystem(AudioSystem::createHeadless());
    AudioClip music("bgMusic", 3.2f);
    // The loader runs for each scene that is loaded, so scene "b" builds a second music object,
    // and that copy must give way to the first.
    engine.setBuildList({"a", "b"}, [&](int, Scene& scene, std::string&) {
        auto& o = scene.CreateObject("bgSoundObj");
        // The clip is set only after AddComponent has returned, and no test line calls Play(), so
        // the automatic start has to come later than both.
        o.AddComponent<AudioSource>().clip = &music;
        o.AddComponent<BackgroundMusic>().surviveSceneChanges = true;
        scene.CreateObject("level");
        return true;
    });
    ASSERT_TRUE(engine.loadNow(0));
    engine.step(kDt);
    BackgroundMusic* first = BackgroundMusic::instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(engine.loadNow(1));
    engine.run(5.f, kDt); // longer than the clip: the music loops
    EXPECT_EQ(BackgroundMusic::instance(), first);
    // A single entry: neither the loop's new round nor the second scene's copy may count as
    // another start.
    EXPECT_EQ(audio.playedClips(), std::vector<std::string>{"bgMusic"});
    EXPECT_EQ(audio.playingCount(), 1u);
    int musicObjects = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a copy that had survived in silence
    // would show up here.
    engine.forEachObject([&](GameObject& o) { musicObjects += o.name() == "bgSoundObj"; });
    EXPECT_EQ(musicObjects, 1);
}

} // namespace
