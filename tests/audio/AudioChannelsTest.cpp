/*
 * Checks that AudioSystem handles music and other sounds as two channels, each with its own
 * volume, and that music can be paused alone. A source counts as music when its object also has a
 * BackgroundMusic component. The fixture puts an AudioSystem on top of a recording mixer and adds
 * one source of each kind; the tests act through the sources and the system, then read what the
 * mixer was told. Sound time passes only through engine.run() and engine.step(). The last test
 * covers the fallback to a silent mixer when no device can be opened.
 */
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/BackgroundMusic.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

using namespace platform;

namespace {

// What the system asked of the mixer, voice by voice.
class RecordingMixer : public AudioMixer {
public:
    const char* name() const override { return "recording"; }
    void start(int voice, const AudioClip&, float volume, bool) override {
        volumes[voice] = volume;
    }
    // Ended voices are not removed from volumes, so lastVoice() can still find a voice that is
    // already over.
    void stop(int) override {}
    void setVolume(int voice, float volume) override { volumes[voice] = volume; }
    void pause(int voice) override { paused.insert(voice); }
    void resume(int voice) override { paused.erase(voice); }

    // Ordered by voice number: lastVoice() takes the highest key, which is the newest voice as
    // long as the system hands out rising numbers.
    std::map<int, float> volumes;
    std::set<int> paused;
};

// A power of two is exact in binary, so frame times add up without rounding: 0.5 s is exactly 32
// frames.
constexpr float kDt = 1.f / 64.f;

class AudioChannels : public ::testing::Test {
protected:
    AudioChannels() {
        auto m = std::make_unique<RecordingMixer>();
        // The system takes ownership of the mixer below, so this plain pointer is fetched first.
        // It is valid while the engine keeps the system.
        mixer = m.get();
        audio = &engine.addSubsystem(std::make_unique<AudioSystem>(std::move(m)));
        GameObject& musicObject = engine.activeScene().CreateObject("Music");
        music = &musicObject.AddComponent<AudioSource>();
        // Nothing may sound before a test asks for it, or lastVoice() would name the wrong voice.
        music->playOnAwake = false;
        music->clip = &loop;
        musicObject.AddComponent<BackgroundMusic>();
        sounds = &engine.activeScene().CreateObject("AudioManager").AddComponent<AudioSource>();
    }

    // The mixer voice most recently started.
    int lastVoice() const { return mixer->volumes.rbegin()->first; }

    Engine engine;
    RecordingMixer* mixer = nullptr;
    AudioSystem* audio = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sounds = nullptr;
    AudioClip loop{"bgMusic", 3.2f};
    AudioClip coin{"coinSound", 0.5f};
};

TEST_F(AudioChannels, PausedMusicHoldsWhileSoundsPlayOnAndResumesWhereItWas) {
    music->Play();
    ASSERT_EQ(AudioSystem::current(), audio);
    const int tune = lastVoice();
    audio->pauseMusic();
    audio->pauseMusic(); // two pauses (the game's, a covering ad's): two resumes lift them
    EXPECT_EQ(mixer->paused, std::set<int>{tune});
    EXPECT_FALSE(audio->isPlaying("bgMusic"));
    sounds->PlayOneShot(&coin);
    const int ping = lastVoice();
    EXPECT_FALSE(mixer->paused.contains(ping)) << "sounds are not music";
    EXPECT_TRUE(audio->isPlaying("coinSound"));
    // Ten seconds outlast the 0.5 s coin, and the held tune does not count, so nothing is left
    // playing.
    engine.run(10.f, kDt);
    EXPECT_EQ(audio->playingCount(), 0u) << "paused music is not playing";

    // Music that starts under the pause waits for it too.
    GameObject& next = engine.activeScene().CreateObject("NextMusic");
    // Here BackgroundMusic comes before the source, the reverse of the fixture, so the channel
    // must not depend on the order of the components.
    next.AddComponent<BackgroundMusic>();
    auto& nextSource = next.AddComponent<AudioSource>();
    nextSource.playOnAwake = false;
    AudioClip jingle{"jingle", 1.f};
    nextSource.PlayOneShot(&jingle);
    const int waiting = lastVoice();
    EXPECT_TRUE(mixer->paused.contains(waiting));

    // This lifts one of the two pauses, so both the tune and the jingle must stay held.
    audio->resumeMusic();
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_EQ(mixer->paused.size(), 2u);
    audio->resumeMusic();
    audio->resumeMusic(); // one resume too many changes nothing
    EXPECT_FALSE(audio->musicPaused());
    EXPECT_TRUE(mixer->paused.empty());
    EXPECT_TRUE(audio->isPlaying("bgMusic"));
    // The one-shot music had all its second still to play when the pause began.
    engine.run(0.5f, kDt);
    EXPECT_TRUE(audio->isPlaying("jingle"));
    // Half of the jingle's second is played by now. The other half brings it to its end, and the
    // extra frame takes it past that point.
    engine.run(0.5f + kDt, kDt);
    EXPECT_FALSE(audio->isPlaying("jingle"));
}

TEST_F(AudioChannels, TheMusicAndSoundVolumesScaleTheirOwnVoices) {
    music->volume = 0.8f;
    music->Play();
    const int tune = lastVoice();
    sounds->PlayOneShot(&coin, 0.5f);
    const int ping = lastVoice();
    audio->setMusicVolume(0.25f);
    // The source's 0.8 times the channel's 0.25 gives 0.2, while the coin keeps its one-shot
    // volume of 0.5.
    EXPECT_FLOAT_EQ(mixer->volumes[tune], 0.2f);
    EXPECT_FLOAT_EQ(mixer->volumes[ping], 0.5f);
    audio->setSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer->volumes[tune], 0.2f);
    EXPECT_FLOAT_EQ(mixer->volumes[ping], 0.25f);
    // A source's own volume change keeps its channel's volume.
    sounds->volume = 0.5f;
    // The source's volume is a plain field, so a frame has to pass before the change reaches the
    // mixer. The three factors multiply: source 0.5, one-shot 0.5 and channel 0.5 give 0.125.
    engine.step(kDt);
    EXPECT_FLOAT_EQ(mixer->volumes[ping], 0.125f);
    sounds->PlayOneShot(&coin);
    EXPECT_FLOAT_EQ(mixer->volumes[lastVoice()], 0.25f) << "new voices start at it";
    // The order matters: -1 is clamped to 0, then 7 to 1, and the NaN must leave that 1 in place.
    for (const float odd : {-1.f, 7.f, NAN}) {
        audio->setMusicVolume(odd);
    }
    EXPECT_EQ(audio->musicVolume(), 1.f) << "clamped, and a NaN is ignored";
}

// Without a device the player hears nothing and reads one line, not the driver's complaints.
TEST(AudioDevice, WithoutOneTheGameSaysSoInOneLineAndPlaysOn) {
    // ALSA without its configuration finds no device and says so at length.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", "/nonexistent/coil-test-alsa.conf", 1);
    LogCapture log;
    testing::internal::CaptureStderr();
    std::unique_ptr<AudioSystem> audio = AudioSystem::createWindowed();
    const std::string err = testing::internal::GetCapturedStderr();
    // Both variables are cleared before the first check, so later tests in this process do not
    // inherit them.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_EQ(err, "playing without sound\n");
    EXPECT_STREQ(audio->mixer().name(), "null");
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind from position 0 tests for a prefix only, because the reason in the brackets comes from
    // the machine's audio library.
    EXPECT_EQ(log.lines()[0].rfind("Audio: no sound device (", 0), 0u) << log.lines()[0];
    Engine engine;
    AudioClip coin{"coinSound", 0.5f};
    audio->play(coin, 1.f, false);
    EXPECT_TRUE(audio->isPlaying("coinSound"));
}

} // namespace
