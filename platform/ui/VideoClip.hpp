#pragma once

#include "platform/core/Asset.hpp"
#include "platform/render/Sprite.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A video of the game's content (the tutorials): its length, a caption, and the pictures it
// shows, `fps` of them a second, over and over for its length (a clip without pictures shows a
// placeholder panel).
class VideoClip : public Asset {
public:
    static constexpr const char* kKind = "video";

    VideoClip(std::string name, float length, std::string caption = {})
        : Asset(std::move(name)), length_(length), caption_(std::move(caption)) {}
    const char* kind() const override { return kKind; }

    float length() const { return length_; }
    // Shown under the pictures, or on the placeholder panel.
    const std::string& caption() const { return caption_; }

    // The pictures, each an image file; its pixels when they are decoded already (else drawing
    // reads the file). A picture with its size but no pixels gives the frame its size only.
    void addFrame(std::string imageFile, std::shared_ptr<const ImageData> pixels = nullptr);
    const std::vector<std::unique_ptr<Sprite>>& frames() const { return frames_; }
    float fps = 8.f;
    // The picture shown `seconds` into the clip, or null without pictures.
    const Sprite* frameAt(double seconds) const;

private:
    float length_;
    std::string caption_;
    std::vector<std::unique_ptr<Sprite>> frames_;
};

} // namespace platform
