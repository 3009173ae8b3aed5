/*
 * Plays numbered voices on SDL_mixer channels. A successful start() gets the clip's decoded chunk,
 * takes an idle channel and notes the pairing in both directions; stop, volume, pause and resume
 * then find the channel again through channelOf(), and do nothing for a voice that no longer holds
 * one. An instance comes from open(), which sets up the device and the first channels that the
 * other methods count on.
 */
#include "platform/audio/SdlMixer.hpp"

#include "platform/audio/AudioClip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Sends standard error to /dev/null while it lives: the libraries behind SDL's audio write
// their complaints there directly (a missing card, a sound server that is not running).
class QuietStderr {
public:
    QuietStderr() {
        // Text buffered before the switch still belongs on the real standard error, so it is
        // flushed first; the destructor flushes again so that text written meanwhile goes to
        // /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy the switch could not be undone, so standard error is then left
        // alone.
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 128;

// Maps 0..1 to SDL_mixer's 0..128, rounding to nearest: 0.2 gives 25.6 + 0.5 = 26.1, so 26. Values
// outside the range are clamped first.
int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}
} // namespace

Result<std::unique_ptr<SdlMixer>> SdlMixer::open() {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Status::Fail(SDL_GetError());
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        // The message is taken before the subsystem shuts down, since a later SDL call may replace
        // it.
        Status failed = Status::Fail(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    mixer->channels_ = Mix_AllocateChannels(kFirstChannels);
    mixer->voiceByChannel_.assign(static_cast<std::size_t>(mixer->channels_), 0);
    return mixer;
}

SdlMixer::~SdlMixer() {
    const QuietStderr quiet;
    // Every channel is halted before the chunks are freed, so that none is still playing from one.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixer::chunkFor(const AudioClip& clip) {
    if (clip.path().empty()) {
        return nullptr;
    }
    auto it = chunks_.find(clip.path());
    if (it == chunks_.end()) {
        // A file that fails to decode stays silent (remembered as null) rather than retried.
        it = chunks_.emplace(clip.path(), Mix_LoadWAV(clip.path().c_str())).first;
    }
    return it->second;
}

// Returns an idle channel, or -1 when 128 are busy and start() has to drop the sound. Paused
// channels count as playing, so a paused voice keeps its place. Growth doubles: 16, 32, 64, 128.
int SdlMixer::freeChannel() {
    for (int c = 0; c < channels_; ++c) {
        if (!Mix_Playing(c)) {
            return c;
        }
    }
    if (channels_ >= kMaxChannels) {
        return -1;
    }
    // The old count is the index of the first new channel: with 0 to 15 busy, 16 is free.
    const int first = channels_;
    channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
    voiceByChannel_.resize(static_cast<std::size_t>(channels_), 0);
    return first < channels_ ? first : -1;
}

void SdlMixer::start(int voice, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) {
        return;
    }
    const int channel = freeChannel();
    if (channel < 0) {
        return;
    }
    // A channel keeps the volume of its previous sound, so the new one is set before playback
    // begins.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        return;
    }
    // Overwriting the channel's last voice is what makes an older pairing stale: if voice 5 ended
    // on channel 2 and voice 9 starts there, channelOf(5) gives -1.
    voiceByChannel_[static_cast<std::size_t>(channel)] = voice;
    channelByVoice_[voice] = channel;
}

int SdlMixer::channelOf(int voice) const {
    const auto it = channelByVoice_.find(voice);
    if (it == channelByVoice_.end()) {
        return -1;
    }
    // The channel may since have been handed to a newer voice.
    return voiceByChannel_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void SdlMixer::stop(int voice) {
    if (const int channel = channelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
    }
    channelByVoice_.erase(voice);
}

void SdlMixer::setVolume(int voice, float volume) {
    if (const int channel = channelOf(voice); channel >= 0) {
        Mix_Volume(channel, mixVolume(volume));
    }
}

// Drops the pairing without halting the channel, unlike stop().
void SdlMixer::forget(int voice) {
    channelByVoice_.erase(voice);
}

void SdlMixer::pause(int voice) {
    if (const int channel = channelOf(voice); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlMixer::resume(int voice) {
    if (const int channel = channelOf(voice); channel >= 0) {
        Mix_Resume(channel);
    }
}

} // namespace platform
