#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/Status.hpp"

#include <memory>
#include <string>

namespace platform {

// A sound of the game's content: a WAV file under content/assets/audio. Its length comes from
// the file's header, so headless runs know how long every sound plays without decoding it.
class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "clip";

    AudioClip(std::string name, float length, std::string path = {}, int frequency = 22050,
              int channels = 1)
        : Asset(std::move(name)), length_(length), path_(std::move(path)), frequency_(frequency),
          channels_(channels) {}
    const char* kind() const override { return kKind; }

    // Reads the header of a PCM WAV file; fails, saying what a valid file would be, when it is
    // not one.
    static Result<std::unique_ptr<AudioClip>> load(std::string name, const std::string& path);

    float length() const { return length_; }
    const std::string& path() const { return path_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // The clip's own loudness (0..1), applied on top of the playing source's volume.
    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume < 0.f ? 0.f : volume > 1.f ? 1.f : volume; }

private:
    float length_;
    std::string path_;
    int frequency_;
    int channels_;
    float volume_ = 1.f;
};

} // namespace platform
