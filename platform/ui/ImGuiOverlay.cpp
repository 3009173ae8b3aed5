/*
 * Draws the screen interface into ImGui's draw lists, using ImGui for shapes, text and textures
 * but none of its widgets. The constructor sets up the context, the font and the SDL and OpenGL
 * backends, then registers an event handler and an overlay callback with the window; that callback
 * is draw(). Each draw() builds a View from the current sizes, adds markers, active elements,
 * joysticks and ads in that order, and renders the result. The helpers receive game pixels with y
 * up, convert them through the View, and from there work in ImGui's points with y down. The
 * destructor removes the callbacks before it shuts the backends down.
 */
#include "platform/ui/ImGuiOverlay.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Joystick.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/Window.hpp"
#include "platform/ui/AdOverlay.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CoinFlight.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"
#include "platform/ui/VideoClip.hpp"
#include "platform/ui/VideoPlayer.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The atlas is baked large so that big arcade labels stay crisp; smaller text scales down.
constexpr float kFontBakeSize = 64.f;

// Converts the game's screen pixels (y up, drawable size) to ImGui's coordinates (y down,
// window points).
struct View {
    float sx = 1.f;
    float sy = 1.f;
    float height = 0.f;

    // The flip happens in game pixels, before scaling, because height is in those pixels too. With
    // a 1920x1080 drawable in a 960x540 window both scales are 0.5, so the game's point (100,
    // 1080) becomes (50, 0) on the top edge.
    ImVec2 point(glm::vec2 p) const { return {p.x * sx, (height - p.y) * sy}; }
    // Top-left and bottom-right corners.
    ImVec2 topLeft(const ScreenRect& r) const { return point({r.min.x, r.max.y}); }
    ImVec2 bottomRight(const ScreenRect& r) const { return point({r.max.x, r.min.y}); }
    // Sizes, radii and line widths use the vertical scale alone, so a circle stays round even if
    // sx and sy differ.
    float length(float pixels) const { return pixels * sy; }
};

// The product is clamped, not the factors, so alphaScale may fade a colour but cannot push its
// alpha out of 0 to 1.
ImU32 colour(const Color& c, float alphaScale = 1.f) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.f, 1.f)));
}

Color multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Alpha is left alone, so a darkened base is as opaque as the face it belongs to.
Color shade(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Screen pixels per reference unit of the element's canvas. Callers multiply reference sizes by
// this first and then pass them through View::length; outside a canvas a unit is one pixel.
float unitOf(const GameObject& o) {
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.f;
}

void drawStar(ImDrawList* dl, ImVec2 c, float outer, ImU32 col) {
    const float inner = outer * 0.45f;
    for (int i = 0; i < 5; ++i) {
        // Tips are 72 degrees apart, starting at -90 degrees, which is straight up with y pointing
        // down. The inner corners lie 36 degrees to either side of a tip. A star is concave, so
        // each arm is filled as two triangles: the spike and the wedge back to the centre.
        const float a0 = -kPi / 2.f + static_cast<float>(i) * 2.f * kPi / 5.f;
        const float a1 = a0 + kPi / 5.f;
        const float am = a0 - kPi / 5.f;
        const ImVec2 tip(c.x + std::cos(a0) * outer, c.y + std::sin(a0) * outer);
        const ImVec2 right(c.x + std::cos(a1) * inner, c.y + std::sin(a1) * inner);
        const ImVec2 left(c.x + std::cos(am) * inner, c.y + std::sin(am) * inner);
        dl->AddTriangleFilled(left, tip, right, col);
        dl->AddTriangleFilled(c, left, right, col);
    }
}

// A sprite's shape filling the rectangle.
void drawShape(ImDrawList* dl, Sprite::Shape shape, ImVec2 a, ImVec2 b, ImU32 col, float rounding) {
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    // Circle, ring, star and heart are built from half the shorter side, so they keep their
    // proportions in a long rectangle; the other shapes stretch with it.
    const float r = std::min(w, h) * 0.5f;
    switch (shape) {
    case Sprite::Shape::Rect:
        dl->AddRectFilled(a, b, col, rounding);
        break;
    case Sprite::Shape::RoundedRect:
        // The corner radius is at least a quarter of the shorter side: a 100x60 rectangle has r =
        // 30 and so a minimum of 15, even if the caller passes 0.
        dl->AddRectFilled(a, b, col, std::max(rounding, r * 0.5f));
        break;
    case Sprite::Shape::Circle:
        dl->AddCircleFilled(c, r, col, 40);
        break;
    case Sprite::Shape::Ring:
        // The stroke is centred on 0.85 r and is 0.3 r thick, so it covers 0.7 r to r and its
        // outer edge stays inside the rectangle.
        dl->AddCircle(c, r * 0.85f, col, 40, r * 0.3f);
        break;
    case Sprite::Shape::Triangle:
        dl->AddTriangleFilled(ImVec2(c.x, a.y), ImVec2(b.x, b.y), ImVec2(a.x, b.y), col);
        break;
    case Sprite::Shape::Diamond:
        dl->AddQuadFilled(ImVec2(c.x, a.y), ImVec2(b.x, c.y), ImVec2(c.x, b.y), ImVec2(a.x, c.y),
                          col);
        break;
    case Sprite::Shape::Star:
        drawStar(dl, c, r, col);
        break;
    case Sprite::Shape::Heart: {
        // Two round lobes sit over a triangle that points down. The lobes reach about 1.02 r
        // sideways, and the triangle's top corners are placed at the same distance so that the
        // outline runs on without a step.
        const float q = r * 0.5f;
        dl->AddCircleFilled(ImVec2(c.x - q, c.y - q * 0.6f), q * 1.05f, col, 24);
        dl->AddCircleFilled(ImVec2(c.x + q, c.y - q * 0.6f), q * 1.05f, col, 24);
        dl->AddTriangleFilled(ImVec2(c.x - r * 1.02f, c.y - q * 0.35f),
                              ImVec2(c.x + r * 1.02f, c.y - q * 0.35f), ImVec2(c.x, c.y + r), col);
        break;
    }
    // Points right: the shaft fills the left half at 30% of the height, and the head takes the
    // right half at full height.
    case Sprite::Shape::Arrow:
        dl->AddRectFilled(ImVec2(a.x, c.y - h * 0.15f), ImVec2(c.x, c.y + h * 0.15f), col);
        dl->AddTriangleFilled(ImVec2(c.x, a.y), ImVec2(b.x, c.y), ImVec2(c.x, b.y), col);
        break;
    }
}

// Texture name 0 turns into a null id, which the callers read as "no picture, draw a shape
// instead".
ImTextureID textureId(unsigned int texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// The texture of a picture sprite (0 for shapes and unreadable pictures).
ImTextureID textureOf(const Sprite* sprite) {
    if (!sprite || sprite->image.empty()) {
        return nullptr;
    }
    RenderSystem* render = RenderSystem::current();
    return textureId(render ? render->spriteTexture(*sprite) : 0u);
}

// The rectangle a picture of `sprite` takes inside a..b: all of it, or the centred part with
// the picture's proportions.
void fitPicture(const Sprite& sprite, bool preserveAspect, ImVec2& a, ImVec2& b) {
    // Without a known picture size there are no proportions to keep, so the box stays as it is.
    // Otherwise the smaller scale wins: a 200x100 picture in a 300x300 box gets min(1.5, 3) = 1.5
    // and is drawn 300x150 in the middle. Both corners are changed in place.
    if (!preserveAspect || !(sprite.size.x > 0.f && sprite.size.y > 0.f)) {
        return;
    }
    const float w = b.x - a.x, h = b.y - a.y;
    const float scale = std::min(w / sprite.size.x, h / sprite.size.y);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const ImVec2 half(sprite.size.x * scale * 0.5f, sprite.size.y * scale * 0.5f);
    a = ImVec2(c.x - half.x, c.y - half.y);
    b = ImVec2(c.x + half.x, c.y + half.y);
}

// A textured fan (points[0] is its centre), the picture spread over a..b.
void drawTexturedFan(ImDrawList* dl, ImTextureID texture, const std::vector<ImVec2>& points,
                     ImVec2 a, ImVec2 b, ImU32 col) {
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        return;
    }
    // The lower bound keeps the texture coordinates below from dividing by zero when the rectangle
    // has collapsed.
    const float w = std::max(1e-3f, b.x - a.x), h = std::max(1e-3f, b.y - a.y);
    dl->PushTextureID(texture);
    // The reserved counts must match exactly what is written below. A centre and n - 1 rim points
    // make n - 2 triangles: 5 points need 9 indices and 5 vertices.
    dl->PrimReserve((n - 2) * 3, n);
    // Read after PrimReserve, which may start a new vertex range and reset the index, and before
    // PrimWriteVtx, which advances it.
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (const ImVec2& p : points) {
        dl->PrimWriteVtx(p, ImVec2((p.x - a.x) / w, (p.y - a.y) / h), col);
    }
    for (int i = 1; i + 1 < n; ++i) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    dl->PopTextureID();
}

// The visible part of a filled image: a clip rectangle for the straight fills, a pie for the
// radial one.
void drawImage(ImDrawList* dl, const View& view, const Image& image, const ScreenRect& rect,
               const Color& tint, float unit) {
    // Image colour, tint and sprite colour multiply together, so a zero alpha in one of them hides
    // the image and nothing more is computed.
    const Color c =
        multiply(multiply(image.color, tint), image.sprite ? image.sprite->color : Color::white());
    if (c.a <= 0.f) {
        return;
    }
    ImVec2 a = view.topLeft(rect);
    ImVec2 b = view.bottomRight(rect);
    const float rounding = view.length(std::max(0.f, image.cornerRadius) * unit);
    const Sprite::Shape shape = image.sprite ? image.sprite->shape : Sprite::Shape::Rect;
    const ImTextureID texture = textureOf(image.sprite);
    // Only pictures are fitted; a and b change here, so the fills below measure the fitted picture
    // and not the element's whole rectangle.
    if (texture) {
        fitPicture(*image.sprite, image.preserveAspect, a, b);
    }
    const ImU32 col = colour(c);
    // Captures by reference and always draws the full rectangle. The straight fills rely on this:
    // they cut the drawing with a clip rectangle instead of squeezing it.
    auto paint = [&] {
        if (texture) {
            dl->AddImage(texture, a, b, ImVec2(0, 0), ImVec2(1, 1), col);
        } else {
            drawShape(dl, shape, a, b, col, rounding);
        }
    };
    const float fill = std::clamp(image.fillAmount, 0.f, 1.f);
    // fillAmount matters only for the Filled type. A full fill skips this branch and is painted
    // whole, so a radial image at 1 shows its sprite's shape again and not a pie.
    if (image.type == ImageType::Filled && fill < 1.f) {
        if (fill <= 0.f) {
            return;
        }
        if (image.fillMethod == FillMethod::Radial360) {
            const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            // The sweep starts at the top. With y pointing down, growing angles run clockwise on
            // the screen: a clockwise fill of 0.25 covers from twelve to three o'clock, and a
            // negative sweep goes the other way.
            const float start = -kPi / 2.f;
            const float sweep = 2.f * kPi * fill * (image.fillClockwise ? 1.f : -1.f);
            if (texture) {
                // The picture's wedge: a fan wide enough to reach its corners, cut to it.
                const float reach = std::hypot(b.x - a.x, b.y - a.y) * 0.5f;
                // 48 steps make a full turn, so a step spans at most 7.5 degrees. Half a fill
                // takes 24 steps, which gives 25 rim points plus the centre.
                const int steps = std::max(2, static_cast<int>(std::ceil(48.f * fill)));
                std::vector<ImVec2> points{centre};
                for (int i = 0; i <= steps; ++i) {
                    const float t =
                        start + sweep * static_cast<float>(i) / static_cast<float>(steps);
                    points.emplace_back(centre.x + std::cos(t) * reach,
                                        centre.y + std::sin(t) * reach);
                }
                // The fan's radius is half the diagonal and overshoots the sides, so it is clipped
                // to the picture. Passing true intersects this with the clip rectangle already in
                // force.
                dl->PushClipRect(a, b, true);
                drawTexturedFan(dl, texture, points, a, b, col);
                dl->PopClipRect();
                return;
            }
            const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
            // Wedges of at most a quarter turn: each is convex, so it fills cleanly.
            const int wedges = std::max(1, static_cast<int>(std::ceil(4.f * fill)));
            // A fill of 0.6 gives ceil(2.4) = 3 wedges of 72 degrees each. PathFillConvex empties
            // the path, so each wedge starts again from the centre.
            for (int i = 0; i < wedges; ++i) {
                const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(wedges);
                const float a1 =
                    start + sweep * static_cast<float>(i + 1) / static_cast<float>(wedges);
                dl->PathLineTo(centre);
                // Angles go in rising order whichever way the sweep runs, so both directions give
                // the path the same winding.
                dl->PathArcTo(centre, radius, std::min(a0, a1), std::max(a0, a1), 24);
                dl->PathFillConvex(col);
            }
            return;
        }
        ImVec2 clipA = a;
        ImVec2 clipB = b;
        // Origin 0 keeps the left part and other values the right one: 200 points at a fill of
        // 0.25 show the leftmost 50. Methods other than Horizontal and Radial360 end up in the
        // vertical branch.
        if (image.fillMethod == FillMethod::Horizontal) {
            const float w = (b.x - a.x) * fill;
            if (image.fillOrigin == 0) {
                clipB.x = a.x + w;
            } else {
                clipA.x = b.x - w;
            }
        } else {
            const float h = (b.y - a.y) * fill;
            if (image.fillOrigin == 0) {
                clipA.y = b.y - h; // from the bottom
            } else {
                clipB.y = a.y + h;
            }
        }
        dl->PushClipRect(clipA, clipB, true);
        paint();
        dl->PopClipRect();
        return;
    }
    paint();
}

// A camera's picture; GL keeps its rows bottom up.
void drawRawImage(ImDrawList* dl, const View& view, const RawImage& raw, const ScreenRect& rect) {
    const Camera* camera = raw.source.get();
    RenderSystem* render = RenderSystem::current();
    // Texture 0 covers an empty camera reference, a missing render system and a camera without a
    // picture; the element then draws nothing.
    const unsigned int texture = camera && render ? render->cameraTexture(*camera) : 0u;
    if (!texture || raw.color.a <= 0.f) {
        return;
    }
    dl->AddImage(textureId(texture), view.topLeft(rect), view.bottomRight(rect), ImVec2(0, 1),
                 ImVec2(1, 0), colour(raw.color));
}

// Raised arcade buttons: a darker base under the face, pressed ones sink onto it.
void drawButton(ImDrawList* dl, const View& view, const Button& button, const Image* image,
                const ScreenRect& rect, float unit) {
    Color tint = button.normalColor;
    // Disabled wins over pressed for the colour. The face below combines this tint with the
    // image's and sprite's colours, or with a built-in orange if the button has no image.
    if (!button.interactable) {
        tint = button.disabledColor;
    } else if (button.pressed()) {
        tint = button.pressedColor;
    }
    const Color face = image ? multiply(multiply(image->color, tint),
                                        image->sprite ? image->sprite->color : Color::white())
                             : multiply(Color(1.f, 0.62f, 0.1f, 1.f), tint);
    // The base shows 8 reference units below the face, and a pressed face moves down 70% of that.
    // At unit 1 and a scale of 0.5 the depth is 4 points and the sink 2.8, so a thin edge of the
    // base remains.
    const float depth = view.length(8.f * unit);
    const float sink = button.pressed() ? depth * 0.7f : 0.f;
    ImVec2 a = view.topLeft(rect);
    ImVec2 b = view.bottomRight(rect);
    // Capped at half the height, so a low button ends up with round ends at most.
    const float rounding =
        std::min(view.length((image ? image->cornerRadius : 28.f) * unit), (b.y - a.y) * 0.5f);
    if (const ImTextureID texture = image ? textureOf(image->sprite) : nullptr) {
        // A picture is the whole button: it sinks when pressed and dims when locked.
        ImVec2 pa(a.x, a.y + sink), pb(b.x, b.y + sink);
        fitPicture(*image->sprite, image->preserveAspect, pa, pb);
        dl->AddImage(texture, pa, pb, ImVec2(0, 0), ImVec2(1, 1), colour(face));
        return;
    }
    // Shapes other than the two rectangles have no raised base: they are drawn once, and only the
    // sink shows the press.
    const bool shaped = image && image->sprite && image->sprite->shape != Sprite::Shape::Rect &&
                        image->sprite->shape != Sprite::Shape::RoundedRect;
    if (shaped) {
        drawShape(dl, image->sprite->shape, ImVec2(a.x, a.y + sink), ImVec2(b.x, b.y + sink),
                  colour(face), rounding);
        return;
    }
    // The base goes in first, offset by the full depth, so that the face drawn after it covers all
    // but the lower edge.
    dl->AddRectFilled(ImVec2(a.x, a.y + depth), ImVec2(b.x, b.y + depth), colour(shade(face, 0.6f)),
                      rounding);
    dl->AddRectFilled(ImVec2(a.x, a.y + sink), ImVec2(b.x, b.y + sink), colour(face), rounding);
    // A soft shine on the upper half.
    const float mid = a.y + sink + (b.y - a.y) * 0.45f;
    // The shine is inset from the sides and follows the sink, and its alpha is scaled by the
    // face's so that it fades with a translucent button.
    dl->AddRectFilled(ImVec2(a.x + rounding * 0.3f, a.y + sink + depth * 0.25f),
                      ImVec2(b.x - rounding * 0.3f, mid), colour(Color(1, 1, 1, 0.18f * face.a)),
                      rounding);
}

void drawText(ImDrawList* dl, ImFont* font, const View& view, const Text& text,
              const ScreenRect& rect, float unit, float yOffset) {
    if (text.text.empty() || text.color.a <= 0.f) {
        return;
    }
    const float size = std::max(1.f, view.length(text.fontSize * unit));
    // FLT_MAX and a wrap width of 0 mean the text is measured without wrapping; only line breaks
    // in the string start a new line.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, text.text.c_str());
    const ImVec2 a = view.topLeft(rect);
    const ImVec2 b = view.bottomRight(rect);
    // The alignment's number is row * 3 + column, counted from the top left. A value of 7 gives
    // column 1 and row 2, which is bottom centre, so the enum's order must not change without this
    // code.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;
    const int row = anchor / 3;
    ImVec2 p;
    p.x = column == 0 ? a.x : column == 1 ? (a.x + b.x - extent.x) * 0.5f : b.x - extent.x;
    p.y = row == 0 ? a.y : row == 1 ? (a.y + b.y - extent.y) * 0.5f : b.y - extent.y;
    // yOffset comes after alignment, so a label moves with its pressed button whichever edge it is
    // aligned to.
    p.y += yOffset;
    if (text.outline) {
        // The outline is eight dark copies of the text shifted around it, drawn first so the real
        // text lies on top. A size of 50 shifts them by 3 points, and small text by at least 1.
        // Their alpha follows the text's, so both fade together.
        const float o = std::max(1.f, size * 0.06f);
        const ImU32 dark = colour(Color(0.08f, 0.05f, 0.15f, 0.85f), text.color.a);
        for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o),
                               ImVec2(-o, -o), ImVec2(o, o), ImVec2(-o, o), ImVec2(o, -o)}) {
            dl->AddText(font, size, ImVec2(p.x + d.x, p.y + d.y), dark, text.text.c_str());
        }
    }
    dl->AddText(font, size, p, colour(text.color), text.text.c_str());
}

void drawVideoProgress(ImDrawList* dl, const VideoPlayer& player, ImVec2 a, ImVec2 b);

// Over a clip's pictures: its caption on a dark band at the foot, and the progress bar.
void drawVideoBar(ImDrawList* dl, ImFont* font, const VideoPlayer& player, ImVec2 a, ImVec2 b) {
    const float h = b.y - a.y;
    // The clip is used without a test, so the caller must have one; drawVideo calls this only
    // after the clip has supplied a frame.
    const std::string& caption = player.clip->caption();
    if (!caption.empty()) {
        const float size = std::max(12.f, h * 0.06f);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, caption.c_str());
        // The band is placed to end just above the progress bar. For a height of 500 the text size
        // is 30, and the band runs from 98 to 44 points above the foot, while the bar starts at
        // 40.
        const float top = b.y - h * 0.1f - size * 1.6f;
        dl->AddRectFilled(ImVec2(a.x, top), ImVec2(b.x, b.y - h * 0.1f + size * 0.2f),
                          colour(Color(0.05f, 0.05f, 0.12f, 0.6f)));
        dl->AddText(font, size, ImVec2((a.x + b.x - extent.x) * 0.5f, top + size * 0.3f),
                    colour(Color::white()), caption.c_str());
    }
    drawVideoProgress(dl, player, a, b);
}

void drawVideo(ImDrawList* dl, ImFont* font, const View& view, const VideoPlayer& player,
               const ScreenRect& rect) {
    const ImVec2 a = view.topLeft(rect);
    const ImVec2 b = view.bottomRight(rect);
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    dl->AddRectFilled(a, b, colour(Color(0.1f, 0.1f, 0.18f, 0.95f)), std::min(w, h) * 0.06f);
    if (const Sprite* frame = player.clip ? player.clip->frameAt(player.time()) : nullptr) {
        if (const ImTextureID texture = textureOf(frame)) {
            dl->AddImageRounded(texture, a, b, ImVec2(0, 0), ImVec2(1, 1), colour(Color::white()),
                                std::min(w, h) * 0.06f);
            drawVideoBar(dl, font, player, a, b);
            return;
        }
    }
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.45f);
    const float r = std::min(w, h) * 0.16f;
    dl->AddCircleFilled(c, r, colour(Color(1, 1, 1, 0.2f)), 40);
    // The icon tells the state: a triangle while playing, a square otherwise.
    if (player.isPlaying()) {
        dl->AddTriangleFilled(ImVec2(c.x - r * 0.35f, c.y - r * 0.5f), ImVec2(c.x + r * 0.55f, c.y),
                              ImVec2(c.x - r * 0.35f, c.y + r * 0.5f), colour(Color::white()));
    } else {
        dl->AddRectFilled(ImVec2(c.x - r * 0.4f, c.y - r * 0.45f),
                          ImVec2(c.x + r * 0.4f, c.y + r * 0.45f), colour(Color::white()));
    }
    // The title falls back from the clip's caption to its name, and to a fixed word when there is
    // no clip.
    const std::string caption =
        player.clip
            ? (player.clip->caption().empty() ? player.clip->name() : player.clip->caption())
            : std::string("video");
    const float size = std::max(12.f, h * 0.07f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.f, caption.c_str());
    dl->AddText(font, size, ImVec2(c.x - extent.x * 0.5f, c.y + r * 1.3f), colour(Color::white()),
                caption.c_str());
    drawVideoProgress(dl, player, a, b);
}

void drawVideoProgress(ImDrawList* dl, const VideoPlayer& player, ImVec2 a, ImVec2 b) {
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    const double length = player.length();
    // A length of zero, as for an unknown duration, gives an empty bar instead of a division by
    // zero. The track spans 84% of the width after an 8% margin: 3 seconds into 12 gives 0.25, so
    // the filled part ends at 29% of the width.
    const float progress =
        length > 0.0 ? static_cast<float>(std::clamp(player.time() / length, 0.0, 1.0)) : 0.f;
    const float barY = b.y - h * 0.08f;
    dl->AddRectFilled(ImVec2(a.x + w * 0.08f, barY), ImVec2(b.x - w * 0.08f, barY + h * 0.02f),
                      colour(Color(1, 1, 1, 0.25f)), h * 0.01f);
    dl->AddRectFilled(ImVec2(a.x + w * 0.08f, barY),
                      ImVec2(a.x + w * 0.08f + (w * 0.84f) * progress, barY + h * 0.02f),
                      colour(Color(1.f, 0.35f, 0.45f, 1.f)), h * 0.01f);
}

void drawCoins(ImDrawList* dl, const View& view, const CoinFlight& flight) {
    const float size = view.length(flight.sizePixels());
    for (const auto& p : flight.particles()) {
        if (p.alpha <= 0.f) {
            continue;
        }
        const ImVec2 c = view.point(p.position);
        const float r = size * 0.5f * p.scale;
        // A coin takes the first look available: the sprite's picture, the sprite's shape, or a
        // plain coin made of a dark rim, a face and a small highlight. A texture is found only for
        // a non-null sprite, so its colour can be read inside.
        if (const ImTextureID texture = textureOf(flight.sprite)) {
            const Color col = multiply(flight.color, flight.sprite->color);
            dl->AddImage(texture, ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), ImVec2(0, 0),
                         ImVec2(1, 1), colour(col, p.alpha));
            continue;
        }
        if (flight.sprite) {
            const Color col = multiply(flight.color, flight.sprite->color);
            drawShape(dl, flight.sprite->shape, ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r),
                      colour(col, p.alpha), r * 0.3f);
            continue;
        }
        dl->AddCircleFilled(c, r, colour(shade(flight.color, 0.7f), p.alpha), 24);
        dl->AddCircleFilled(c, r * 0.78f, colour(flight.color, p.alpha), 24);
        dl->AddCircleFilled(ImVec2(c.x - r * 0.3f, c.y - r * 0.3f), r * 0.22f,
                            colour(Color(1, 1, 1, 0.6f), p.alpha), 12);
    }
}

// Layers go from back to front: button or image, text, camera picture, video, coins. An element
// may carry several of them, and a disabled component counts as absent.
void drawElement(ImDrawList* dl, ImFont* font, const View& view, GameObject& o,
                 const ScreenRect& rect) {
    const float unit = unitOf(o);
    const Image* image = o.GetComponent<Image>();
    if (image && !image->enabled()) {
        image = nullptr;
    }
    const Button* button = o.GetComponent<Button>();
    if (button && !button->enabled()) {
        button = nullptr;
    }
    // A button uses the element's image as its face, so the image must not be drawn a second time
    // on its own.
    if (button) {
        drawButton(dl, view, *button, image, rect, unit);
    } else if (image) {
        drawImage(dl, view, *image, rect, Color::white(), unit);
    }
    // Labels on a pressed button sink with it.
    float sink = 0.f;
    if (const Button* parent = o.parent() ? o.parent()->GetComponent<Button>() : nullptr) {
        if (parent->pressed()) {
            // This must equal the sink in drawButton, 8 units times 0.7, or labels would slide
            // against their button. Only the direct parent is checked, so labels nested deeper
            // stay still.
            sink = view.length(8.f * unitOf(o) * 0.7f);
        }
    }
    if (button && button->pressed()) {
        sink = view.length(8.f * unit * 0.7f);
    }
    if (const Text* text = o.GetComponent<Text>(); text && text->enabled()) {
        drawText(dl, font, view, *text, rect, unit, sink);
    }
    if (const RawImage* raw = o.GetComponent<RawImage>(); raw && raw->enabled()) {
        drawRawImage(dl, view, *raw, rect);
    }
    if (const VideoPlayer* video = o.GetComponent<VideoPlayer>(); video && video->enabled()) {
        drawVideo(dl, font, view, *video, rect);
    }
    if (const CoinFlight* flight = o.GetComponent<CoinFlight>(); flight && flight->enabled()) {
        drawCoins(dl, view, *flight);
    }
}

// The keyboard's focus: a glowing outline around the button that breathes gently, drawn right
// after the button so that what lies on top of it still covers it.
void drawFocus(ImDrawList* dl, const View& view, const ScreenRect& rect, float unit,
               float seconds) {
    // Swings between 0 and 1, 1.2 times a second.
    const float pulse = 0.5f + 0.5f * std::sin(seconds * 2.f * kPi * 1.2f);
    const ImVec2 a = view.topLeft(rect);
    const ImVec2 b = view.bottomRight(rect);
    const float rounding = std::min(view.length(28.f * unit), (b.y - a.y) * 0.5f);
    const Color glow(1.f, 0.93f, 0.35f, 1.f);
    // From the outside in, the rings lie 19, 14 and 9 units out and grow stronger: at full pulse
    // their alphas are 0.08, 0.12 and 0.24. Strokes of 6 units at a spacing of 5 overlap into one
    // soft glow. Adding the growth to the rounding keeps the corners concentric.
    for (int ring = 3; ring >= 1; --ring) {
        const float grow = view.length((4.f + 5.f * static_cast<float>(ring)) * unit);
        dl->AddRect(ImVec2(a.x - grow, a.y - grow), ImVec2(b.x + grow, b.y + grow),
                    colour(glow, (0.14f + 0.1f * pulse) / static_cast<float>(ring)),
                    rounding + grow, 0, view.length(6.f * unit));
    }
    const float edge = view.length(4.f * unit);
    // The crisp inner line never drops below 0.75 alpha or 2 points of width, so the focus stays
    // readable at the pulse's low point and on small windows.
    dl->AddRect(ImVec2(a.x - edge, a.y - edge), ImVec2(b.x + edge, b.y + edge),
                colour(glow, 0.75f + 0.25f * pulse), rounding + edge, 0,
                std::max(2.f, view.length(5.f * unit)));
}

void drawJoystick(ImDrawList* dl, const View& view, const Joystick& stick) {
    // The stick is visible only during a drag, and its base is centred where the drag began.
    if (!stick.showVisual || !stick.dragging()) {
        return;
    }
    const ImVec2 c = view.point(stick.dragOrigin());
    const float r = view.length(stick.radiusPixels());
    dl->AddCircleFilled(c, r, colour(stick.baseColor), 48);
    dl->AddCircle(c, r, colour(stick.knobColor, 0.6f), 48, std::max(2.f, r * 0.04f));
    const ImVec2 k = view.point(stick.knobPosition());
    dl->AddCircleFilled(k, r * 0.42f, colour(stick.knobColor), 32);
}

void drawIndicator(ImDrawList* dl, const View& view, const OffScreenIndicator& marker) {
    if (!marker.isShown()) {
        return;
    }
    const ImVec2 c = view.point(marker.screenPosition());
    const float s = view.length(marker.size) * 0.5f;
    // Angle counter-clockwise from pointing right, in a y-up frame; ImGui's y points down.
    const float a = marker.angle() * kPi / 180.f;
    // An angle of 90 degrees gives (0, -1), which is up on the screen. The side vector is this one
    // turned by a quarter.
    const ImVec2 dir(std::cos(a), -std::sin(a));
    const ImVec2 side(-dir.y, dir.x);
    // For angle 0 and s = 10 the tip is 10 points right of the centre and the back corners are 7
    // left of it, 8 to either side.
    const ImVec2 tip(c.x + dir.x * s, c.y + dir.y * s);
    const ImVec2 l(c.x - dir.x * s * 0.7f + side.x * s * 0.8f,
                   c.y - dir.y * s * 0.7f + side.y * s * 0.8f);
    const ImVec2 r(c.x - dir.x * s * 0.7f - side.x * s * 0.8f,
                   c.y - dir.y * s * 0.7f - side.y * s * 0.8f);
    const Color col = marker.sprite ? multiply(marker.color, marker.sprite->color) : marker.color;
    dl->AddTriangleFilled(tip, l, r, colour(shade(col, 0.55f)));
    // The bright arrow is a smaller copy over the dark one, which leaves a rim. Its back corners
    // move halfway towards m: in the example above, m is 3 left of the centre, so the corner (-7,
    // 8) becomes (-5, 4).
    const ImVec2 m(c.x - dir.x * s * 0.3f, c.y - dir.y * s * 0.3f);
    dl->AddTriangleFilled(ImVec2(tip.x - dir.x * s * 0.15f, tip.y - dir.y * s * 0.15f),
                          ImVec2((l.x + m.x) * 0.5f, (l.y + m.y) * 0.5f),
                          ImVec2((r.x + m.x) * 0.5f, (r.y + m.y) * 0.5f), colour(col));
}

const char* fontFile() {
    static const char* const candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : candidates) {
        // The overload with an error code reports an unreadable path as not existing instead of
        // throwing. A null result sends the constructor to ImGui's built-in font.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            return path;
        }
    }
    return nullptr;
}

} // namespace

ImGuiOverlay::ImGuiOverlay(Window& window) : window_(window) {
    // Without an open window there is no GL context to set up, so nothing is created or
    // registered.
    if (!window.isOpen()) {
        return;
    }
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    // CreateContext does not switch away from a context that is already current, so this one is
    // selected explicitly before its settings are touched.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (const char* path = fontFile()) {
        font_ = io.Fonts->AddFontFromFileTTF(path, kFontBakeSize);
    }
    if (!font_) {
        ImFontConfig config;
        config.SizePixels = 26.f;
        font_ = io.Fonts->AddFontDefault(&config);
    }
    // The window's GL context must be current before the OpenGL backend starts.
    window.makeCurrent();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
        ImGui::DestroyContext(context_);
        // Clearing the pointer makes the destructor return early, so it does not destroy the
        // context a second time.
        context_ = nullptr;
        return;
    }
    if (!ImGui_ImplOpenGL3_Init(Window::glslVersion())) {
        // The SDL backend is already running at this point, so it is shut down before the context
        // it lives in.
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        return;
    }
    // Both callbacks capture this, so the object must stay at its address until the destructor
    // removes them by the ids kept here. The context is selected again inside because ImGui's
    // current context is global.
    events_ = window.addEventHandler([this](const SDL_Event& e) {
        ImGui::SetCurrentContext(context_);
        ImGui_ImplSDL2_ProcessEvent(&e);
    });
    overlay_ = window.addOverlay([this] { draw(); });
    ok_ = true;
}

ImGuiOverlay::~ImGuiOverlay() {
    if (!context_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    // The window may have gone first; then its GL objects went with it.
    if (Window::current() == &window_ && window_.isOpen()) {
        // The callbacks go before the backends, so that none can run on a backend already shut
        // down. The OpenGL one then needs the window's context current to release its objects.
        window_.removeOverlay(overlay_);
        window_.removeEventHandler(events_);
        window_.makeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void ImGuiOverlay::draw() {
    ImGui::SetCurrentContext(context_);
    // Both backends must begin their frame before ImGui does: the SDL one supplies the display
    // size and the time step that ImGui::NewFrame and the View below use.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiIO& io = ImGui::GetIO();
    View view;
    view.height = static_cast<float>(Screen::height());
    // The lower bounds of 1 avoid dividing by zero when the screen reports no size. Scales are
    // worked out anew for each frame, so a resize needs no further handling.
    view.sx = io.DisplaySize.x / std::max(1.f, static_cast<float>(Screen::width()));
    view.sy = io.DisplaySize.y / std::max(1.f, view.height);
    // The background list is drawn beneath ImGui's other lists, and order within it is simply the
    // order of the calls.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();

    // Without an engine the frame stays empty but still goes through Render below, so that each
    // NewFrame has its matching end.
    if (Engine::exists()) {
        if (const RenderSystem* render = RenderSystem::current()) {
            for (const OffScreenIndicator* marker : render->indicators()) {
                drawIndicator(dl, view, *marker);
            }
        }
        const UiSystem* ui = UiSystem::current();
        // Stays null while the focus is not to be shown, which turns off the outline test in the
        // walk below.
        const Button* focused = ui && ui->focusVisible() ? ui->focusedButton() : nullptr;
        UiSystem::forEachActive([&](GameObject& o, const ScreenRect& rect) {
            drawElement(dl, font_, view, o, rect);
            if (focused && &focused->gameObject() == &o) {
                drawFocus(dl, view, rect, unitOf(o), static_cast<float>(ImGui::GetTime()));
            }
        });
        for (const Joystick* stick : Joystick::active()) {
            drawJoystick(dl, view, *stick);
        }
        if (ads_) {
            // Ads go to the foreground list, so they cover the whole interface whatever was added
            // to the background list.
            ads_->draw(ImGui::GetForegroundDrawList(), font_, view.sx, view.sy, view.height);
        }
    }

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace platform
