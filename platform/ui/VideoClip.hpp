#pragma once

#include "platform/core/Asset.hpp"

#include <string>

namespace platform {

// A video of the game's content (the tutorials). Only its length and look are modelled: the
// window shows a placeholder panel while it plays.
class VideoClip : public Asset {
public:
    static constexpr const char* kKind = "video";

    VideoClip(std::string name, float length, std::string caption = {})
        : Asset(std::move(name)), length_(length), caption_(std::move(caption)) {}
    const char* kind() const override { return kKind; }

    float length() const { return length_; }
    // Shown on the placeholder panel.
    const std::string& caption() const { return caption_; }

private:
    float length_;
    std::string caption_;
};

} // namespace platform
