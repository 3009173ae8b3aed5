#pragma once

namespace platform {

class AudioClip;

// Where sounds actually go: the SDL2_mixer device in the window, nothing headless. Voices are
// ids handed out by the AudioSystem; a mixer may drop any voice it cannot play.
class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual const char* name() const = 0;
    virtual void start(int voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // The voice has run its length: forget it without cutting what may still be sounding.
    virtual void forget(int /*voice*/) {}
    // Holds a voice where it is / lets it go on from there.
    virtual void pause(int /*voice*/) {}
    virtual void resume(int /*voice*/) {}
};

} // namespace platform
