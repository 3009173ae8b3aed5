#pragma once

#include "platform/core/Status.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/render/RegistrationList.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Camera;
class GlRenderer;
class Light;
class OffScreenIndicator;
class ParticleSystem;
class Renderer;
class Sprite;
class SpriteRenderer;
class Window;

// Keeps what is drawn (renderers, sprites, particles, cameras, lights, indicators: each
// registers itself while enabled), steps the particles in game time, refreshes the off-screen
// indicators after the late steps, and draws through the window when there is one. Without a
// window nothing is drawn and everything else works the same.
class RenderSystem : public Subsystem {
public:
    // `window` may be null (headless); it must outlive this system.
    explicit RenderSystem(Window* window = nullptr);
    ~RenderSystem() override;

    // The render system of the running engine, or null.
    static RenderSystem* current();

    Window* window() const { return window_; }

    void beginFrame(float unscaledDeltaTime) override;
    void update(float deltaTime) override;
    void lateUpdate(float deltaTime) override;
    void render() override;

    // Renders the current picture off-screen and writes it as a PNG (window only).
    Status screenshot(const std::string& path);

    // The OpenGL texture of a sprite's image (for the HUD's images); 0 for shape sprites,
    // unreadable images, and without a window.
    unsigned int spriteTexture(const Sprite& sprite);
    // The picture a camera that renders to a texture drew in the last frame (for the HUD's raw
    // images); 0 before its first one and without a window.
    unsigned int cameraTexture(const Camera& camera) const;

    // Frames drawn and objects drawn in the last of them (both stay 0 without a window).
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    int objectsDrawn() const { return objectsDrawn_; }

    void add(Renderer& r) { renderers_.add(&r); }
    void remove(Renderer& r) { renderers_.remove(&r); }
    void add(SpriteRenderer& s) { sprites_.add(&s); }
    void remove(SpriteRenderer& s) { sprites_.remove(&s); }
    void add(ParticleSystem& p) { addTo(particles_, &p); }
    void remove(ParticleSystem& p) { removeFrom(particles_, &p); }
    void add(Camera& c) { addTo(cameras_, &c); }
    void remove(Camera& c) { removeFrom(cameras_, &c); }
    void add(Light& l) { addTo(lights_, &l); }
    void remove(Light& l) { removeFrom(lights_, &l); }
    void add(OffScreenIndicator& i) { addTo(indicators_, &i); }
    void remove(OffScreenIndicator& i) { removeFrom(indicators_, &i); }

    const std::vector<Renderer*>& renderers() const { return renderers_.items(); }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    // The HUD draws an arrow for each one that isShown().
    const std::vector<OffScreenIndicator*>& indicators() const { return indicators_; }

private:
    template <class T> static void addTo(std::vector<T*>& list, T* item) {
        for (T* existing : list) {
            if (existing == item) {
                return;
            }
        }
        list.push_back(item);
    }
    template <class T> static void removeFrom(std::vector<T*>& list, T* item) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == item) {
                list.erase(it);
                return;
            }
        }
    }
    void drawScene(int width, int height);

    Window* window_;
    std::unique_ptr<GlRenderer> gl_;
    RegistrationList<Renderer> renderers_;
    RegistrationList<SpriteRenderer> sprites_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<OffScreenIndicator*> indicators_;
    std::uint64_t framesDrawn_ = 0;
    int objectsDrawn_ = 0;
};

} // namespace platform
