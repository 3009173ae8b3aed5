#include "platform/ui/VideoClip.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"

namespace platform {

namespace {

// {"kind": "video", "assets": {"snakeTutorial": {"length": 6, "caption": "Drag to steer"}}}
std::unique_ptr<Asset> loadVideo(const AssetEntry& entry) {
    entry.allowKeys({"length", "caption"});
    const float length = entry.number("length", 0.f);
    if (!(length > 0.f)) {
        entry.fieldFault("length", "a length in seconds above 0");
        return nullptr;
    }
    return std::make_unique<VideoClip>(entry.name(), length, entry.string("caption"));
}

} // namespace

COIL_REGISTER_ASSET_KIND(VideoClip::kKind, loadVideo)

} // namespace platform
