/*
 * Plays clips for a scene object by keeping a list of voices, each with the time it will end, and
 * passing them on to the audio system when there is one. Playing adds to the list, stopping or
 * hiding empties it, and the per-frame update drops what has ended and forwards volume changes.
 * Whether the source is playing is judged from this list, so it works without sound output.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/BackgroundMusic.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>

namespace platform {

COIL_REGISTER_COMPONENT(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

namespace {

double now() {
    return Engine::exists() ? Engine::current().unscaledTime() : 0.0;
}

AudioSystem* audio() {
    return Engine::exists() ? Engine::current().subsystem<AudioSystem>() : nullptr;
}

} // namespace

void AudioSource::start(AudioClip& c, float volumeScale, bool looping, bool own) {
    Voice v;
    v.clipName = c.name();
    v.endsAt = now() + static_cast<double>(c.length());
    v.loop = looping;
    v.own = own;
    v.volumeScale = volumeScale;
    if (AudioSystem* sys = audio()) {
        // The music object's voices follow the music's volume and pause.
        const AudioChannel channel =
            GetComponent<BackgroundMusic>() ? AudioChannel::Music : AudioChannel::Sound;
        // Stays 0 when there is no audio system. Real ids start at 1, so 0 marks a voice with
        // nothing to stop or adjust.
        v.mixerVoice = sys->play(c, effectiveVolume(volumeScale), looping, channel);
    }
    voices_.push_back(std::move(v));
    appliedVolume_ = volume;
    appliedMute_ = mute;
}

// Leaves the record in voices_ for the caller to erase. The id is lost with the record, so the
// sound must be stopped first.
void AudioSource::stopVoice(Voice& v) {
    if (v.mixerVoice != 0) {
        if (AudioSystem* sys = audio()) {
            sys->stop(v.mixerVoice);
        }
        v.mixerVoice = 0;
    }
}

// A 2 second clip started at 10 is dropped once the time reaches 12. The audio system retires its
// own voices in lateUpdate, so it is not told.
void AudioSource::prune() {
    const double t = now();
    std::erase_if(voices_, [t](const Voice& v) { return !v.loop && v.endsAt <= t; });
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) {
        return;
    }
    // Play restarts the own clip; one-shots carry on.
    for (Voice& v : voices_) {
        if (v.own) {
            stopVoice(v);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.own; });
    start(*clip, 1.f, loop, true);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) {
        return;
    }
    prune();
    start(*oneShot, volumeScale, false, false);
}

void AudioSource::Stop() {
    for (Voice& v : voices_) {
        stopVoice(v);
    }
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    // Compares times itself because ended voices stay listed until the next prune.
    const double t = now();
    return std::any_of(voices_.begin(), voices_.end(),
                       [t](const Voice& v) { return v.loop || v.endsAt > t; });
}

void AudioSource::OnEnable() {
    // The copy of a music object that an earlier scene kept must not sound, even for a frame.
    if (const auto* music = GetComponent<BackgroundMusic>()) {
        if (music->isDuplicate()) {
            return;
        }
        // Set before Play, which copies the flag into the new voice.
        loop = true;
    }
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    prune();
    // Mute only brings the volume to 0 and leaves the voices running, so unmuting picks a sound up
    // midway. Each voice keeps its own scale: at volume 0.5, a one-shot scaled by 0.8 gets 0.4.
    if (volume != appliedVolume_ || mute != appliedMute_) {
        appliedVolume_ = volume;
        appliedMute_ = mute;
        if (AudioSystem* sys = audio()) {
            for (const Voice& v : voices_) {
                if (v.mixerVoice != 0) {
                    sys->setVolume(v.mixerVoice, effectiveVolume(v.volumeScale));
                }
            }
        }
    }
}

} // namespace platform
