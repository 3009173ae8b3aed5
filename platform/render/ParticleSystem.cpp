/*
 * Emits, moves and retires the particles of one effect. Enabling registers it with the render
 * system and may start a cycle; from then on simulate() carries the effect, called by that system
 * or, where there is none, by Update(). Both the bursts and the steady flow pass through Emit(),
 * which holds the cap, to spawn(), which draws the random direction, speed and lifetime. Two flags
 * keep the state: emission can be over while the effect still counts as playing until its last
 * particle dies.
 */
#include "platform/render/ParticleSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/RenderSystem.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::Play)
        .method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
    // Takes one draw from the engine's generator, so the order in which systems awake decides
    // their seeds.
    random_.reseed(gameObject().scene().engine().random().next());
}

void ParticleSystem::OnEnable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
    Stop(true);
}

void ParticleSystem::Update() {
    // Only a bare engine without a render system gets here to step the effect itself.
    if (!gameObject().scene().engine().subsystem<RenderSystem>()) {
        simulate(Time::deltaTime());
    }
}

void ParticleSystem::Play() {
    // Tests emission, not playing: a call while the last particles fade starts a new cycle and
    // leaves them flying.
    if (emitting_) {
        return;
    }
    playing_ = true;
    emitting_ = true;
    time_ = 0.f;
    emitDebt_ = 0.f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) {
        particles_.clear();
    }
}

bool ParticleSystem::isPlaying() const {
    return playing_ && (emitting_ || !particles_.empty());
}

void ParticleSystem::Emit(int count) {
    // At the cap the rest of the request is dropped, not kept for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        spawn();
    }
}

void ParticleSystem::spawn() {
    float spread = glm::radians(std::clamp(spreadAngle, 0.f, 180.f));
    // A uniform cosine spreads directions evenly over the cap around local up instead of crowding
    // its pole. At 180 degrees it runs from 1 to -1, the whole sphere; at 90, from 1 to 0, the
    // upper half.
    float cosTheta = 1.f - random_.value01() * (1.f - std::cos(spread));
    float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    float phi = random_.value01() * glm::two_pi<float>();
    glm::vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    const GameObject& o = gameObject();
    float vary = std::clamp(speedVariation, 0.f, 1.f);
    Particle p;
    p.position = o.position();
    p.velocity = o.rotation() * local * (startSpeed * (1.f + vary * (random_.value01() * 2 - 1)));
    // The floor matters when full variation draws a factor near zero.
    p.lifetime = std::max(0.01f, startLifetime * (1.f + vary * (random_.value01() * 2 - 1)));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // Most effects wait, played out, for their next burst: nothing of them moves.
    if (dt <= 0.f || (!playing_ && particles_.empty())) {
        return;
    }
    glm::vec3 gravity{0.f, -9.81f * gravityModifier * dt, 0.f};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so dead particles free room under the cap and new ones start at age
    // zero.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) {
        if (particles_.empty()) {
            playing_ = false;
        }
        return;
    }
    time_ += dt;
    // Carries fractions between steps: 30 per second at 0.016 s adds 0.48, so the third step
    // reaches 1.44, releases one and keeps 0.44.
    emitDebt_ += std::max(0.f, emissionRate) * dt;
    int steady = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(steady);
    Emit(steady);
    if (time_ >= duration) {
        if (loop && duration > 0.f) {
            // Keeps the overshoot so cycles don't drift. A step spanning several cycles still
            // gives one burst: 2.3 with duration 1 becomes 0.3.
            time_ = std::fmod(time_, duration);
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

} // namespace platform
