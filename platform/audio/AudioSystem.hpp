#pragma once

#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Subsystem.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;

// The game's sound output. AudioSources hand their voices to it; it forwards them to the mixer
// (SDL2_mixer in the window, a null mixer headless) and keeps a model of what plays, by clip
// length in real time, that tests and tools read. Sources work without it (they just make no
// sound).
class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioMixer> mixer = nullptr);
    static std::unique_ptr<AudioSystem> createHeadless();
    // SDL2_mixer; the null mixer when no audio device opens (a note goes to stderr).
    static std::unique_ptr<AudioSystem> createWindowed();

    // Returns the voice id (> 0).
    int play(const AudioClip& clip, float volume, bool loop);
    void stop(int voice);
    void setVolume(int voice, float volume);

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);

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
    };
    double now() const;
    Voice* find(int voice);

    std::unique_ptr<AudioMixer> mixer_;
    std::vector<Voice> voices_;
    std::vector<std::string> played_;
    float masterVolume_ = 1.f;
    int nextVoice_ = 1;
};

} // namespace platform
