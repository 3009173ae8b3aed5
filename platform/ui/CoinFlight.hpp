#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/UiEvent.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace platform {

class Sprite;

// The coin (or gem) flight of the screen: a burst of `count` coins released at a start point
// that spread out and then fly to the `target` element, all in game time. Each coin that
// reaches the target raises onParticleArrived; the last one raises onComplete.
class CoinFlight : public Component {
public:
    static void Reflect(TypeBuilder<CoinFlight>& t);

    // The element the coins fly to; without one they burst and fade where they are.
    Ref<GameObject> target;
    int count = 10;
    // Seconds from release to the last coin's arrival.
    float duration = 1.f;
    // Share of a coin's flight spent spreading out before it turns to the target.
    float burstShare = 0.3f;
    // Burst radius and coin size in reference pixels.
    float burstRadius = 150.f;
    float size = 56.f;
    // Seconds between the releases of consecutive coins.
    float stagger = 0.04f;
    Sprite* sprite = nullptr;
    Color color{1.f, 0.82f, 0.15f, 1.f};

    UiEvent onParticleArrived;
    UiEvent onComplete;

    // Releases the burst at `position`: screen pixels (origin bottom left, z ignored), or a
    // world point when `startInWorld` is set (seen through the main camera). `flyToTarget`
    // sends the coins to `target` (and needs one); otherwise they fade out at the burst.
    // `addToFlight` keeps coins already in the air; otherwise they are dropped, and a dropped
    // flight does not complete.
    void Play(const glm::vec3& position, bool flyToTarget, bool startInWorld, bool addToFlight);
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }

    struct Particle {
        glm::vec2 start{0.f};
        glm::vec2 burst{0.f};
        glm::vec2 position{0.f}; // pixels, origin bottom left
        float delay = 0.f;
        float age = 0.f;
        float life = 1.f;
        float alpha = 1.f;
        float scale = 1.f;
        bool toTarget = false;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    float sizePixels() const;

    void Update() override;

private:
    glm::vec2 targetPoint() const;

    std::vector<Particle> particles_;
};

} // namespace platform
