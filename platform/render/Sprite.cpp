#include "platform/render/Sprite.hpp"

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
} // namespace

Sprite::Sprite(std::string name, Shape s, Color c) : Asset(std::move(name)), shape(s), color(c) {}

bool Sprite::parseShape(std::string_view text, Shape& out) {
    for (const auto& [shape, name] : kShapeNames) {
        if (text == name) {
            out = shape;
            return true;
        }
    }
    return false;
}

const char* Sprite::shapeName(Shape shape) {
    for (const auto& [s, name] : kShapeNames) {
        if (s == shape) {
            return name;
        }
    }
    return "rect";
}

} // namespace platform
