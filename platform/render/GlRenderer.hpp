#pragma once

#include "platform/core/Status.hpp"

#include <memory>
#include <string>

namespace platform {

class Camera;
class RenderSystem;
class Sprite;

// The OpenGL 3.3 drawing of a frame: a shadow map from the sun, lit primitives (opaque, then
// see-through ones far to near), camera-facing sprites and particles, over a sky gradient with
// distance fog. Needs the window's context to be current while it lives.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Failed when the shaders could not be built; draw() then only clears.
    const Status& status() const;

    // Draws the main camera's picture into the framebuffer that is bound; returns how many
    // objects were drawn.
    int draw(const RenderSystem& scene, int width, int height);
    // Draws the picture of every enabled camera that renders to a texture into that texture
    // (kept until the camera is gone); the framebuffer bound before stays bound.
    int drawTextures(const RenderSystem& scene);
    // The texture a camera last drew into; 0 when it has drawn none.
    unsigned int cameraTexture(const Camera& camera) const;

    // The texture of a sprite's image file, loaded on first use (0 for shape sprites and
    // images that cannot be read).
    unsigned int spriteTexture(const Sprite& sprite);

private:
    int drawView(const RenderSystem& scene, const Camera& camera, int width, int height);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
