#pragma once

#include "platform/audio/AudioMixer.hpp"

namespace platform {

// Headless: no sound; the AudioSystem still tracks what plays and for how long.
class NullMixer : public AudioMixer {
public:
    const char* name() const override { return "null"; }
    void start(int, const AudioClip&, float, bool) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
};

} // namespace platform
