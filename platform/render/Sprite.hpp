#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/Color.hpp"
#include "platform/render/ImageData.hpp"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A flat picture for the HUD and for billboards: a tinted simple shape, or a picture file
// (PNG, read through stb_image when the asset loads) tinted by the colour. Drawing code
// chooses how to rasterise the shape; `size` is the picture's natural size in pixels (the
// file's own size unless the asset gives one).
class Sprite : public Asset {
public:
    static constexpr const char* kKind = "sprite";

    enum class Shape { Rect, RoundedRect, Circle, Triangle, Diamond, Star, Heart, Arrow, Ring };

    explicit Sprite(std::string name, Shape shape = Shape::Rect, Color color = Color::white());
    const char* kind() const override { return kKind; }

    Shape shape = Shape::Rect;
    Color color = Color::white();
    std::string image;    // optional picture file; empty draws the shape
    glm::vec2 size{64.f}; // pixels
    // The file's pixels, decoded once when the asset loads (null for shapes, and for sprites
    // made in code with only a file name: drawing then reads the file itself).
    std::shared_ptr<const ImageData> pixels;

    // "rect", "roundedRect", "circle", "triangle", "diamond", "star", "heart", "arrow", "ring".
    static bool parseShape(std::string_view text, Shape& out);
    static const char* shapeName(Shape shape);
};

} // namespace platform
