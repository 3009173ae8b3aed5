/*
 * Turns play requests into numbered voices, starts them on the mixer and keeps a matching record
 * of when each should end. Volume and pause changes update the shared settings first and are then
 * pushed to the voices they affect. Queries read the records and do not ask the mixer, so they
 * answer the same with or without a device. A voice leaves the records when it is stopped or when
 * the late update finds that its time is up.
 */
#include "platform/audio/AudioSystem.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/NullMixer.hpp"
#include "platform/audio/SdlMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/WindowLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
// The log of played clips keeps the most recent ones of a long run.
constexpr std::size_t kPlayedLimit = 8192;
} // namespace

// A null mixer is replaced here, so the other methods can use mixer_ without checking it.
AudioSystem::AudioSystem(std::unique_ptr<AudioMixer> mixer)
    : mixer_(mixer ? std::move(mixer) : std::make_unique<NullMixer>()) {}

std::unique_ptr<AudioSystem> AudioSystem::createHeadless() {
    return std::make_unique<AudioSystem>();
}

std::unique_ptr<AudioSystem> AudioSystem::createWindowed() {
    if (const Status loaded = WindowLibrary::load(); !loaded) {
        Log::write("Audio: " + loaded.message() + "; playing without sound");
        return createHeadless();
    }
    Result<std::unique_ptr<SdlMixer>> mixer = SdlMixer::open();
    if (!mixer) {
        std::fputs("playing without sound\n", stderr);
        std::fflush(stderr);
        Log::write("Audio: no sound device (" + mixer.message() + "); playing without sound");
        return createHeadless();
    }
    return std::make_unique<AudioSystem>(std::move(mixer.value()));
}

AudioSystem* AudioSystem::current() {
    return Engine::exists() ? Engine::current().subsystem<AudioSystem>() : nullptr;
}

double AudioSystem::now() const {
    return Engine::exists() ? Engine::current().unscaledTime() : 0.0;
}

// The pointer leads into voices_, so it holds only until a voice is added or removed.
AudioSystem::Voice* AudioSystem::find(int voice) {
    for (Voice& v : voices_) {
        if (v.id == voice) {
            return &v;
        }
    }
    return nullptr;
}

// The factors multiply: a voice at 0.5 of a clip at 0.8, with master 1 and its channel at 0.5,
// sounds at 0.2.
float AudioSystem::mixVolume(const Voice& v) const {
    const float channel = v.channel == AudioChannel::Music ? musicVolume_ : soundVolume_;
    return v.volume * v.clipVolume * masterVolume_ * channel;
}

void AudioSystem::applyVolumes() {
    for (const Voice& v : voices_) {
        mixer_->setVolume(v.id, mixVolume(v));
    }
}

int AudioSystem::play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) {
    Voice v;
    v.id = nextVoice_++;
    v.clipName = clip.name();
    v.endsAt = now() + static_cast<double>(clip.length());
    v.loop = loop;
    v.volume = std::clamp(volume, 0.f, 1.f);
    // Copied at the start, so a later change to the clip's own volume does not reach a voice
    // already playing.
    v.clipVolume = clip.volume();
    v.channel = channel;
    v.paused = channel == AudioChannel::Music && musicPaused();
    // For a voice that starts paused, the whole wait is added to its end on resume: a 3 second
    // clip requested at 10 would end at 13, but if the music resumes at 14 the end moves to 17.
    v.pausedAt = now();
    voices_.push_back(v);
    // Drops the oldest 4096 names in one go, so the cost of shifting the rest is not paid on each
    // later play.
    if (played_.size() >= kPlayedLimit) {
        played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 2);
    }
    played_.push_back(clip.name());
    mixer_->start(v.id, clip, mixVolume(v), loop);
    if (v.paused) {
        mixer_->pause(v.id);
    }
    return v.id;
}

void AudioSystem::stop(int voice) {
    // An id that has already ended or was never given out is ignored, so a source may stop a voice
    // that lateUpdate has removed.
    if (find(voice)) {
        mixer_->stop(voice);
        std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
    }
}

void AudioSystem::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) {
        v->volume = std::clamp(volume, 0.f, 1.f);
        mixer_->setVolume(voice, mixVolume(*v));
    }
}

void AudioSystem::setMasterVolume(float volume) {
    // Clamping would let a NaN through, since both of its comparisons fail, and the NaN would then
    // spoil the volume of every voice.
    if (std::isnan(volume)) {
        return;
    }
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    applyVolumes();
}

void AudioSystem::setMusicVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    applyVolumes();
}

void AudioSystem::setSoundVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    soundVolume_ = std::clamp(volume, 0.f, 1.f);
    applyVolumes();
}

void AudioSystem::pauseMusic() {
    // Only the step from 0 to 1 pauses voices; nested calls just raise the count.
    if (musicPauses_++ > 0) {
        return;
    }
    const double t = now();
    for (Voice& v : voices_) {
        if (v.channel == AudioChannel::Music && !v.paused) {
            v.paused = true;
            v.pausedAt = t;
            mixer_->pause(v.id);
        }
    }
}

void AudioSystem::resumeMusic() {
    // A resume with no pause outstanding returns before the decrement, so the count cannot go
    // negative. After two pauses, the first resume leaves 1 and changes nothing, and the second
    // restarts the music.
    if (musicPauses_ == 0 || --musicPauses_ > 0) {
        return;
    }
    const double t = now();
    for (Voice& v : voices_) {
        // No channel check is needed, as only music voices are ever marked paused.
        if (v.paused) {
            // It plays on from where it stopped: what was left of it is still to come.
            v.endsAt += t - v.pausedAt;
            v.paused = false;
            mixer_->resume(v.id);
        }
    }
}

std::size_t AudioSystem::playingCount() const {
    const double t = now();
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(),
                      [t](const Voice& v) { return !v.paused && (v.loop || v.endsAt > t); }));
}

bool AudioSystem::isPlaying(std::string_view clipName) const {
    const double t = now();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.clipName == clipName && !v.paused && (v.loop || v.endsAt > t);
    });
}

void AudioSystem::lateUpdate(float /*deltaTime*/) {
    const double t = now();
    std::erase_if(voices_, [&](const Voice& v) {
        // A paused voice is kept even past endsAt, because that time is only corrected when it
        // resumes.
        if (v.paused || v.loop || v.endsAt > t) {
            return false;
        }
        mixer_->forget(v.id);
        return true;
    });
}

} // namespace platform
