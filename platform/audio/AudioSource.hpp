#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>
#include <vector>

namespace platform {

class AudioClip;

// A sound player on a scene object: its own clip (Play, Stop, loop) and any number of
// overlapping one-shots. isPlaying() follows the clips' lengths in real (unscaled) time, the
// way a sound card plays them: a paused game or a slow-motion finish does not stretch a sound.
// Headless runs step real time by the fixed frame time, so it is just as repeatable there.
// Stop() silences the own clip and every one-shot. Hiding the object stops everything; showing
// it again plays the own clip when playOnAwake is set.
class AudioSource : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& t);

    AudioClip* clip = nullptr;
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    void Play();
    void Stop();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.f);
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Voice {
        std::string clipName;
        double endsAt = 0.0; // unscaled time
        bool loop = false;
        bool own = false; // the source's own clip (not a one-shot)
        float volumeScale = 1.f;
        int mixerVoice = 0;
    };

    void start(AudioClip& c, float volumeScale, bool looping, bool own);
    void stopVoice(Voice& v);
    void prune();
    float effectiveVolume(float scale) const { return mute ? 0.f : volume * scale; }

    std::vector<Voice> voices_;
    float appliedVolume_ = 1.f;
    bool appliedMute_ = false;
};

} // namespace platform
