/*
 * Drives each frame for what has registered itself. beginFrame polls the window, update steps the
 * particles, lateUpdate refreshes the indicators, and render asks the window for a frame, which
 * comes back to drawScene through the drawer set in the constructor. The lists hold plain
 * pointers, so a component must be removed before it dies. The GlRenderer is made on first use and
 * shared by drawing and the texture lookups.
 */
#include "platform/render/RenderSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DriverAllocations.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/Window.hpp"

namespace platform {

RenderSystem::RenderSystem(Window* window) : window_(window) {
    if (window_) {
        window_->setSceneDrawer([this](int width, int height) { drawScene(width, height); });
    }
    // Made after the scene (a tool, a late start): take in what is already switched on.
    if (!Engine::exists()) {
        return;
    }
    Engine::current().forEachObject([this](GameObject& o) {
        for (const auto& c : o.components()) {
            // Components that are off are skipped; they add themselves when enabled, and add()
            // ignores an item already listed.
            if (!c->isActiveAndEnabled()) {
                continue;
            }
            if (auto* r = dynamic_cast<Renderer*>(c.get())) {
                add(*r);
            } else if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                add(*s);
            } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
                add(*p);
            } else if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                add(*cam);
            } else if (auto* l = dynamic_cast<Light*>(c.get())) {
                add(*l);
            } else if (auto* i = dynamic_cast<OffScreenIndicator*>(c.get())) {
                add(*i);
            }
        }
    });
}

RenderSystem::~RenderSystem() {
    // The drawer captured this, so the window must let go of it before this object is gone. The
    // context is made current because OpenGL calls made while releasing gl_ act on the current
    // one.
    if (window_ && window_->isOpen()) {
        window_->setSceneDrawer(nullptr);
        window_->makeCurrent();
    }
    gl_.reset();
}

RenderSystem* RenderSystem::current() {
    return Engine::exists() ? Engine::current().subsystem<RenderSystem>() : nullptr;
}

void RenderSystem::beginFrame(float /*unscaledDeltaTime*/) {
    if (window_ && window_->isOpen()) {
        window_->pollEvents();
    }
}

void RenderSystem::update(float deltaTime) {
    // By index: a system may be switched off (and leave the list) by a neighbour's effect.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        particles_[i]->simulate(deltaTime);
    }
}

void RenderSystem::lateUpdate(float /*deltaTime*/) {
    if (indicators_.empty()) {
        return;
    }
    // One look for the main camera a frame, however many markers there are.
    const Camera* camera = Camera::main();
    for (OffScreenIndicator* indicator : indicators_) {
        indicator->Refresh(camera);
    }
}

void RenderSystem::drawScene(int width, int height) {
    if (width <= 0 || height <= 0) {
        return; // minimised
    }
    // Made here, not in the constructor, because it needs an OpenGL context. gl_ stays set after a
    // failed start, so the message is not logged again every frame.
    if (!gl_) {
        gl_ = std::make_unique<GlRenderer>();
        if (!gl_->status()) {
            Log::write(gl_->status().message());
        }
    }
    // The HUD's camera pictures first, so the overlay drawn after the scene shows this frame's.
    objectsDrawn_ = gl_->drawTextures(*this);
    // The count covers both passes: 12 objects in camera pictures and 30 in the scene give 42.
    objectsDrawn_ += gl_->draw(*this, width, height);
    ++framesDrawn_;
}

void RenderSystem::render() {
    // A hidden window gets no frames here, while screenshot() does not ask about hidden() and
    // still goes to the window.
    if (window_ && window_->isOpen() && !window_->hidden()) {
        window_->drawFrame();
    }
}

Status RenderSystem::screenshot(const std::string& path) {
    if (!window_ || !window_->isOpen()) {
        return Status::Fail("screenshot: there is no window to render with");
    }
    return window_->screenshot(path);
}

unsigned int RenderSystem::cameraTexture(const Camera& camera) const {
    return gl_ ? gl_->cameraTexture(camera) : 0;
}

unsigned int RenderSystem::spriteTexture(const Sprite& sprite) {
    if (!window_ || !window_->isOpen()) {
        return 0;
    }
    DriverAllocations driver;
    // An image can be asked for before the first frame; drawScene then finds gl_ already made and
    // keeps it.
    if (!gl_) {
        window_->makeCurrent();
        gl_ = std::make_unique<GlRenderer>();
    }
    return gl_->spriteTexture(sprite);
}

} // namespace platform
