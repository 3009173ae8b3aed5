#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace platform {

// A particle effect: a burst at the start of each cycle plus a steady emission while it plays,
// particles flying from the object's position (they live in the world, so moving the object
// later does not drag them along). Runs in game time, stepped by the RenderSystem. Every draw
// comes from a generator of its own seeded from the engine's, so runs repeat exactly.
//
// isPlaying() is true from Play() until the effect is over: a looping effect plays until
// Stop(); a single-shot one until `duration` has passed and its last particle has died.
class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.f};
        glm::vec3 velocity{0.f};
        Color color;
        float size = 0.f;
        float age = 0.f;
        float lifetime = 1.f;
    };

    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    int burstCount = 20;      // at the start of each cycle
    float emissionRate = 0.f; // per second while the cycle runs
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 0.3f;
    float endSizeFactor = 0.2f; // size at the end of a particle's life, times startSize
    Color startColor = Color::white();
    float gravityModifier = 1.f; // times 9.81 downwards
    float spreadAngle = 180.f;   // degrees around the object's up; 180 sprays in every direction
    float speedVariation = 0.3f; // speed and lifetime vary by up to this fraction
    int maxParticles = 500;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

    // Starts a cycle; does nothing while a cycle is still emitting.
    void Play();
    // Ends the emission; particles in flight finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Releases `count` particles at once.
    void Emit(int count);

    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // One step of game time.
    void simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void spawn();

    Random random_;
    std::vector<Particle> particles_;
    float time_ = 0.f;
    float emitDebt_ = 0.f;
    bool emitting_ = false;
    bool playing_ = false;
};

} // namespace platform
