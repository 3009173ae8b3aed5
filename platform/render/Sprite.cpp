/*
 * Builds sprites from content entries and maps shape names to enum values through one table used
 * in both directions. The loader checks the shape first, then decodes an optional picture, then
 * settles the size. A bad shape, picture or size is reported on the entry and gives null, so no
 * half-filled sprite is handed out.
 */
#include "platform/render/Sprite.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/render/ImageFile.hpp"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<Sprite::Shape, const char*>, 9> kShapeNames{{
    {Sprite::Shape::Rect, "rect"},
    {Sprite::Shape::RoundedRect, "roundedRect"},
    {Sprite::Shape::Circle, "circle"},
    {Sprite::Shape::Triangle, "triangle"},
    {Sprite::Shape::Diamond, "diamond"},
    {Sprite::Shape::Star, "star"},
    {Sprite::Shape::Heart, "heart"},
    {Sprite::Shape::Arrow, "arrow"},
    {Sprite::Shape::Ring, "ring"},
}};
// {"kind": "sprite", "assets": {"Star": {"shape": "star", "color": "#ffd400",
//   "size": [64, 64]}, "Coin": {"image": "icons/coin.png"}}}
// A picture file is decoded here, so a damaged or unreadable one is a fault of the content
// (reported by `coil check`) rather than a blank on the screen; a process that draws nothing
// reads only its size (ImageFile::decodeAtLoad).
std::unique_ptr<Asset> loadSprite(const AssetEntry& entry) {
    entry.allowKeys({"shape", "color", "image", "size"});
    Sprite::Shape shape = Sprite::Shape::Rect;
    std::string shapeText = entry.string("shape", "rect");
    if (!Sprite::parseShape(shapeText, shape)) {
        entry.fieldFault("shape", "one of rect, roundedRect, circle, triangle, diamond, star, "
                                  "heart, arrow, ring");
        return nullptr;
    }
    auto sprite =
        std::make_unique<Sprite>(entry.name(), shape, entry.color("color", Color::white()));
    if (entry.has("image")) {
        // An empty path ends the load here, before any decoding is tried.
        std::filesystem::path file = entry.binaryFile("image");
        if (file.empty()) {
            return nullptr;
        }
        Result<ImageData> picture = ImageFile::loadForContent(file);
        if (!picture) {
            entry.fieldFault("image", "a PNG picture the game reads (" +
                                          ImageFile::reason(picture.status(), file) + ")");
            return nullptr;
        }
        // The picture's own size replaces the 64 by 64 default, and it is read before the image
        // data is moved away below.
        sprite->image = file.string();
        sprite->size =
            glm::vec2(static_cast<float>(picture->width), static_cast<float>(picture->height));
        // With only the size read, pixels stays null while image still names the file.
        if (!picture->rgba.empty()) {
            sprite->pixels = std::make_shared<const ImageData>(std::move(picture.value()));
        }
    }
    // Read last so that an explicit size wins over the picture's: a 128 by 128 file with size [64,
    // 64] ends up 64 by 64.
    sprite->size = entry.vec2("size", sprite->size);
    // Written as a negated test so that a NaN, which fails every comparison, is refused along with
    // zero and negative sizes.
    if (!(sprite->size.x > 0.f && sprite->size.y > 0.f)) {
        entry.fieldFault("size", "two positive numbers");
        return nullptr;
    }
    return sprite;
}

} // namespace

COIL_REGISTER_ASSET_KIND(Sprite::kKind, loadSprite)

Sprite::Sprite(std::string name, Shape s, Color c) : Asset(std::move(name)), shape(s), color(c) {}

// The match is exact and case-sensitive, and out is left untouched when nothing matches.
bool Sprite::parseShape(std::string_view text, Shape& out) {
    for (const auto& [shape, name] : kShapeNames) {
        if (text == name) {
            out = shape;
            return true;
        }
    }
    return false;
}

// A value outside the table reads as "rect", so the result is never null.
const char* Sprite::shapeName(Shape shape) {
    for (const auto& [s, name] : kShapeNames) {
        if (s == shape) {
            return name;
        }
    }
    return "rect";
}

} // namespace platform
