/*
 * Puts a sprite component on the RenderSystem's list while it is enabled and works out its final
 * colour. Without a RenderSystem in the engine, enabling and disabling do nothing.
 */
#include "platform/render/SpriteRenderer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/RenderSystem.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size)
        .field("billboard", &SpriteRenderer::billboard)
        .field("flipX", &SpriteRenderer::flipX);
}

// Channels multiply one by one, alpha too: a sprite alpha of 0.5 under a tint alpha of 0.5 gives
// 0.25. Without a sprite the tint alone remains.
Color SpriteRenderer::drawColor() const {
    Color base = sprite ? sprite->color : Color::white();
    return {base.r * color.r, base.g * color.g, base.b * color.b, base.a * color.a};
}

void SpriteRenderer::OnEnable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
}

void SpriteRenderer::OnDisable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
}

} // namespace platform
