/*
 * Builds video clips from content entries and works out which picture belongs to a moment. The
 * loader registered for the clip kind checks the entry's fields in turn, then decodes each listed
 * picture and appends it through addFrame. A bad field reports a fault and returns null, so a
 * half-built clip never gets out. Playback then asks frameAt, which wraps round the stored frames.
 */
#include "platform/ui/VideoClip.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/render/ImageFile.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

// The sprite is named after the clip and its position, so the first two frames of "steer" are
// "steer#0" and "steer#1". The size is copied before the pixels are moved away, and an image with
// empty rgba leaves its size behind but no pixels.
void VideoClip::addFrame(std::string imageFile, std::shared_ptr<const ImageData> pixels) {
    auto frame = std::make_unique<Sprite>(name() + "#" + std::to_string(frames_.size()));
    frame->image = std::move(imageFile);
    if (pixels) {
        frame->size =
            glm::vec2(static_cast<float>(pixels->width), static_cast<float>(pixels->height));
        if (!pixels->rgba.empty()) {
            frame->pixels = std::move(pixels);
        }
    }
    frames_.push_back(std::move(frame));
}

const Sprite* VideoClip::frameAt(double seconds) const {
    if (frames_.empty()) {
        return nullptr;
    }
    // At 8 fps with 2 frames, 0.4 s gives floor(3.2) = 3 and 3 mod 2 = 1, the second picture.
    // Negative times and rates count as 0. Wrapping before the cast keeps the index in range even
    // for a very long time.
    const double f = std::floor(std::max(0.0, seconds) * static_cast<double>(std::max(fps, 0.f)));
    const auto n = static_cast<double>(frames_.size());
    return frames_[static_cast<std::size_t>(std::fmod(f, n))].get();
}

namespace {

// {"kind": "video", "assets": {"snakeTutorial": {"length": 6, "caption": "Drag to steer",
//   "fps": 8, "frames": ["video/steer0.png", "video/steer1.png"]}}}
// Each frame is decoded here, as a sprite's picture is, so a damaged one is a fault of the
// content rather than a blank in the tutorial (only its size in a process that draws nothing).
std::unique_ptr<Asset> loadVideo(const AssetEntry& entry) {
    entry.allowKeys({"length", "caption", "fps", "frames"});
    const float length = entry.number("length", 0.f);
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(length > 0.f)) {
        entry.fieldFault("length", "a length in seconds above 0");
        return nullptr;
    }
    auto clip = std::make_unique<VideoClip>(entry.name(), length, entry.string("caption"));
    clip->fps = entry.number("fps", clip->fps);
    if (!(clip->fps > 0.f) || clip->fps > 120.f) {
        entry.fieldFault("fps", "pictures a second, above 0 and at most 120");
        return nullptr;
    }
    if (!entry.has("frames")) {
        return clip;
    }
    const content::Json& frames = entry.json().at("frames");
    if (!frames.is_array()) {
        entry.fieldFault("frames", "a list of image files");
        return nullptr;
    }
    for (const content::Json& f : frames) {
        std::error_code ec;
        // The type test comes first because get<std::string>() throws on a value that is not a
        // string.
        const bool named = f.is_string() && content::JsonFile::safeRelative(f.get<std::string>());
        const std::filesystem::path file =
            named ? entry.assetFolder() / f.get<std::string>() : std::filesystem::path();
        if (!named || !std::filesystem::is_regular_file(file, ec)) {
            entry.fieldFault("frames", "image files inside the asset folder, as relative paths; " +
                                           f.dump() + " is not one");
            return nullptr;
        }
        Result<ImageData> picture = ImageFile::loadForContent(file);
        if (!picture) {
            entry.fieldFault("frames", "PNG pictures the game reads; " + f.dump() + " is not (" +
                                           ImageFile::reason(picture.status(), file) + ")");
            return nullptr;
        }
        clip->addFrame(file.string(),
                       std::make_shared<const ImageData>(std::move(picture.value())));
    }
    return clip;
}

} // namespace

COIL_REGISTER_ASSET_KIND(VideoClip::kKind, loadVideo)

} // namespace platform
