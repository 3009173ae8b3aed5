/*
 * Throws coins outward from a point, then flies them to a target or lets them rise and fade.
 * Play() gives each coin a burst point, a delay and a life; Update() ages the coins, removes the
 * finished ones and then fires the events. Positions are computed from the age at each frame and
 * not accumulated, so coins follow a target that moves. They are screen pixels, and `size` and
 * `burstRadius` are scaled by the canvas. Stop() drops the coins without firing an event.
 */
#include "platform/ui/CoinFlight.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiRect.hpp"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(CoinFlight)

void CoinFlight::Reflect(TypeBuilder<CoinFlight>& t) {
    t.field("target", &CoinFlight::target)
        .field("count", &CoinFlight::count)
        .field("duration", &CoinFlight::duration)
        .field("burstShare", &CoinFlight::burstShare)
        .field("burstRadius", &CoinFlight::burstRadius)
        .field("size", &CoinFlight::size)
        .field("stagger", &CoinFlight::stagger)
        .field("sprite", &CoinFlight::sprite)
        .field("color", &CoinFlight::color)
        .method("Stop", &CoinFlight::Stop);
}

namespace {

// Coins spread on a sunflower pattern: evenly, with no random draws (the game's random
// sequence must not depend on how many coins a screen shows).
constexpr float kGoldenAngle = 2.39996323f;

float easeOutCubic(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u;
}

float easeInCubic(float t) {
    return t * t * t;
}

float unitOf(const GameObject& o) {
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.f;
}

} // namespace

float CoinFlight::sizePixels() const {
    return size * unitOf(gameObject());
}

glm::vec2 CoinFlight::targetPoint() const {
    const GameObject* t = target.get();
    return t ? UiRect::screenRectOf(*t).center() : glm::vec2(0.f);
}

void CoinFlight::Play(const glm::vec3& position, bool flyToTarget, bool startInWorld,
                      bool addToFlight) {
    if (!addToFlight) {
        particles_.clear();
    }
    glm::vec2 start(position.x, position.y);
    if (startInWorld) {
        if (const Camera* camera = Camera::main()) {
            const glm::vec3 s = camera->WorldToScreenPoint(position);
            start = glm::vec2(s.x, s.y);
        }
    }
    const int n = std::max(0, count);
    // The life is shortened by the last coin's delay so that this coin ends at `duration`: with
    // duration 1, stagger 0.05 and 9 coins the last delay is 0.4 and the life 0.6. The lower
    // bound, 40% of the duration and at least 0.02 s, keeps the life positive under a large
    // stagger; the whole flight then outlasts `duration`.
    const float life = std::max(duration - stagger * static_cast<float>(std::max(0, n - 1)),
                                std::max(duration, 0.05f) * 0.4f);
    const float radius = burstRadius * unitOf(gameObject());
    const bool toTarget = flyToTarget && target;
    for (int i = 0; i < n; ++i) {
        const float angle = static_cast<float>(i) * kGoldenAngle;
        // The square root spreads the coins evenly over the disc's area instead of crowding its
        // middle. Four coins reach about 0.35, 0.61, 0.79 and 0.94 of the radius; the added half
        // keeps the first off the centre and the last inside the rim.
        const float reach = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
        Particle p;
        p.start = p.position = start;
        p.burst = start + glm::vec2(std::cos(angle), std::sin(angle)) * radius * reach;
        p.delay = stagger * static_cast<float>(i);
        p.life = life;
        // Stays 0 while the coin waits out its delay; Update() sets it to 1 once the coin moves.
        p.alpha = 0.f;
        p.toTarget = toTarget;
        particles_.push_back(p);
    }
    // Update() returns early on an empty list, before it would fire onComplete, so a play without
    // coins reports its completion here.
    if (n == 0) {
        onComplete.Invoke();
    }
}

void CoinFlight::Stop() {
    particles_.clear();
}

void CoinFlight::Update() {
    if (particles_.empty()) {
        return;
    }
    const float dt = Time::deltaTime();
    const glm::vec2 goal = targetPoint();
    // The upper limit keeps 1 - share, a divisor below, above zero. A share of 0 skips the burst
    // branch and with it the division by share.
    const float share = std::clamp(burstShare, 0.f, 0.95f);
    int arrived = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        const float t = (p.age - p.delay) / p.life;
        if (t < 0.f) {
            continue;
        }
        if (t >= 1.f) {
            p.alpha = -1.f; // done
            arrived += p.toTarget ? 1 : 0;
            continue;
        }
        p.alpha = 1.f;
        if (t < share) {
            const float u = easeOutCubic(t / share);
            p.position = glm::mix(p.start, p.burst, u);
            p.scale = 0.6f + 0.4f * u;
            continue;
        }
        // Stretches the rest of the life to 0..1: a share of 0.2 and t of 0.6 give u 0.5, which
        // easeInCubic() turns into an eighth of the way to the goal.
        const float u = (t - share) / (1.f - share);
        if (p.toTarget) {
            p.position = glm::mix(p.burst, goal, easeInCubic(u));
            p.scale = 1.f - 0.35f * u;
        } else {
            p.position = p.burst + glm::vec2(0.f, 40.f * u);
            p.alpha = 1.f - u;
        }
    }
    // Only finished coins have a negative alpha; waiting ones have 0 and fading ones do not go
    // below it.
    std::erase_if(particles_, [](const Particle& p) { return p.alpha < 0.f; });
    // Decided before any handler runs, and the events wait until the loop is over: a handler may
    // call Play() or Stop(), which change particles_.
    const bool completed = particles_.empty();
    for (int i = 0; i < arrived; ++i) {
        onParticleArrived.Invoke();
    }
    if (completed) {
        onComplete.Invoke();
    }
}

} // namespace platform
