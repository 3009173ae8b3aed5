#include "platform/audio/AudioSystem.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/NullMixer.hpp"
#include "platform/audio/SdlMixer.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
// The log of played clips keeps the most recent ones of a long run.
constexpr std::size_t kPlayedLimit = 8192;
} // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioMixer> mixer)
    : mixer_(mixer ? std::move(mixer) : std::make_unique<NullMixer>()) {}

std::unique_ptr<AudioSystem> AudioSystem::createHeadless() {
    return std::make_unique<AudioSystem>();
}

std::unique_ptr<AudioSystem> AudioSystem::createWindowed() {
    Result<std::unique_ptr<SdlMixer>> mixer = SdlMixer::open();
    if (!mixer) {
        std::fprintf(stderr, "coil: playing without sound: %s\n", mixer.message().c_str());
        return createHeadless();
    }
    return std::make_unique<AudioSystem>(std::move(mixer.value()));
}

double AudioSystem::now() const {
    return Engine::exists() ? Engine::current().unscaledTime() : 0.0;
}

AudioSystem::Voice* AudioSystem::find(int voice) {
    for (Voice& v : voices_) {
        if (v.id == voice) {
            return &v;
        }
    }
    return nullptr;
}

int AudioSystem::play(const AudioClip& clip, float volume, bool loop) {
    Voice v;
    v.id = nextVoice_++;
    v.clipName = clip.name();
    v.endsAt = now() + static_cast<double>(clip.length());
    v.loop = loop;
    v.volume = std::clamp(volume, 0.f, 1.f);
    v.clipVolume = clip.volume();
    voices_.push_back(v);
    if (played_.size() >= kPlayedLimit) {
        played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 2);
    }
    played_.push_back(clip.name());
    mixer_->start(v.id, clip, v.volume * v.clipVolume * masterVolume_, loop);
    return v.id;
}

void AudioSystem::stop(int voice) {
    if (find(voice)) {
        mixer_->stop(voice);
        std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
    }
}

void AudioSystem::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) {
        v->volume = std::clamp(volume, 0.f, 1.f);
        mixer_->setVolume(voice, v->volume * v->clipVolume * masterVolume_);
    }
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    for (const Voice& v : voices_) {
        mixer_->setVolume(v.id, v.volume * v.clipVolume * masterVolume_);
    }
}

std::size_t AudioSystem::playingCount() const {
    const double t = now();
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [t](const Voice& v) { return v.loop || v.endsAt > t; }));
}

bool AudioSystem::isPlaying(std::string_view clipName) const {
    const double t = now();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.clipName == clipName && (v.loop || v.endsAt > t);
    });
}

void AudioSystem::lateUpdate(float /*deltaTime*/) {
    const double t = now();
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.loop || v.endsAt > t) {
            return false;
        }
        mixer_->forget(v.id);
        return true;
    });
}

} // namespace platform
