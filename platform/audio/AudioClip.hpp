#pragma once

#include "platform/core/Asset.hpp"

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

    // Reads the header of a PCM WAV file; null and `error` set when it is not one.
    static std::unique_ptr<AudioClip> load(std::string name, const std::string& path,
                                           std::string& error);

    float length() const { return length_; }
    const std::string& path() const { return path_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    // The mixer's decoded copy, made on first play in the window.
    std::shared_ptr<void>& mixerData() const { return mixerData_; }

private:
    float length_;
    std::string path_;
    int frequency_;
    int channels_;
    mutable std::shared_ptr<void> mixerData_;
};

} // namespace platform
