#pragma once

#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Subsystem.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;

// Which of the player's two volumes a voice follows, and whether a pause of the music holds it.
enum class AudioChannel { Sound, Music };

// The game's sound output. AudioSources hand their voices to it; it forwards them to the mixer
// (SDL2_mixer in the window, a null mixer headless) and keeps a model of what plays, by clip
// length in real time, that tests and tools read. Sources work without it (they just make no
// sound).
class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioMixer> mixer = nullptr);
    static std::unique_ptr<AudioSystem> createHeadless();
    // SDL2_mixer; the null mixer when no audio device opens. Whatever the audio driver has to
    // say while it looks for a device is kept off the terminal; a failure prints the one line
    // "playing without sound" and logs the reason.
    static std::unique_ptr<AudioSystem> createWindowed();
    // The audio system of the running engine, or null.
    static AudioSystem* current();

    // Returns the voice id (> 0). A music voice started while the music is paused waits.
    int play(const AudioClip& clip, float volume, bool loop,
             AudioChannel channel = AudioChannel::Sound);
    void stop(int voice);
    void setVolume(int voice, float volume);

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    // The player's two volumes, 0 to 1 (a NaN is ignored).
    float musicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume);
    float soundVolume() const { return soundVolume_; }
    void setSoundVolume(float volume);

    // Counted, so that each pause is lifted by its own resume: the music sounds again when
    // every pause has been resumed. Paused music does not count as playing.
    void pauseMusic();
    void resumeMusic();
    bool musicPaused() const { return musicPauses_ > 0; }

    // Every clip started, by name, in order (Play and PlayOneShot alike).
    const std::vector<std::string>& playedClips() const { return played_; }
    void clearPlayedClips() { played_.clear(); }
    // Voices still sounding by the model (looping ones until stopped).
    std::size_t playingCount() const;
    bool isPlaying(std::string_view clipName) const;
    const AudioMixer& mixer() const { return *mixer_; }

    void lateUpdate(float deltaTime) override;

private:
    struct Voice {
        int id = 0;
        std::string clipName;
        double endsAt = 0.0;
        bool loop = false;
        float volume = 1.f;
        float clipVolume = 1.f;
        AudioChannel channel = AudioChannel::Sound;
        bool paused = false;
        double pausedAt = 0.0;
    };
    double now() const;
    Voice* find(int voice);
    float mixVolume(const Voice& v) const;
    void applyVolumes();

    std::unique_ptr<AudioMixer> mixer_;
    std::vector<Voice> voices_;
    std::vector<std::string> played_;
    float masterVolume_ = 1.f;
    float musicVolume_ = 1.f;
    float soundVolume_ = 1.f;
    int musicPauses_ = 0;
    int nextVoice_ = 1;
};

} // namespace platform
