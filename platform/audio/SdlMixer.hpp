#pragma once

#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Status.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace platform {

// The window's sound: SDL2_mixer, one mixing channel per playing voice (more channels are
// allocated when every one is busy). Opening and closing the device keep the audio driver's own
// chatter (ALSA, PulseAudio) off standard error: the game says what matters itself.
class SdlMixer : public AudioMixer {
public:
    // Fails when no audio device can be opened.
    static Result<std::unique_ptr<SdlMixer>> open();
    ~SdlMixer() override;

    const char* name() const override { return "sdl2_mixer"; }
    void start(int voice, const AudioClip& clip, float volume, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void forget(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;

private:
    SdlMixer() = default;
    int channelOf(int voice) const;
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();

    int channels_ = 0;
    std::unordered_map<int, int> channelByVoice_;
    std::vector<int> voiceByChannel_;                    // last voice started on each channel
    std::unordered_map<std::string, Mix_Chunk*> chunks_; // decoded clips, by file
};

} // namespace platform
