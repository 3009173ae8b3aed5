/*
 * Runs particle effects for set spans of game time and checks when they emit, when they count as
 * playing and how many particles are alive. A helper builds a small effect with known numbers,
 * which the fixture's tests adjust, play and step through the engine. The last test builds its own
 * engines to compare runs by their random seed.
 */
#include "RenderFixture.hpp"

#include "platform/render/ParticleSystem.hpp"

#include <vector>

using platform::ParticleSystem;

class ParticleSystemTest : public RenderFixture {
protected:
    // Fields are set while the object is hidden, as a scene load does, then it is shown.
    ParticleSystem& effect(bool loop, bool playOnAwake = false) {
        platform::GameObject& o = scene().CreateObject("Effect");
        o.SetActive(false);
        auto& p = o.AddComponent<ParticleSystem>();
        p.loop = loop;
        p.playOnAwake = playOnAwake;
        p.duration = 1.f;
        p.startLifetime = 0.5f;
        p.speedVariation = 0.f;
        p.burstCount = 10;
        p.emissionRate = 20.f;
        o.SetActive(true);
        return p;
    }
};

TEST_F(ParticleSystemTest, IsPlayingFollowsDurationAndLifetime) {
    ParticleSystem& p = effect(false);
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 10);
    // The cycle ends at 1.0 s and a particle lives 0.5 s, so the reads at 0.9, 1.1 and 1.6 s fall
    // in the emission, in the tail and after the last particle.
    run(0.9f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.isEmitting());
    run(0.2f); // the cycle is over, the last particles still fly
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0);
    run(0.5f);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
    // Played again once over, it starts a new cycle.
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 10);
}

TEST_F(ParticleSystemTest, LoopsUntilStoppedAndStopsInGameTime) {
    ParticleSystem& p = effect(true, true);
    EXPECT_TRUE(p.isPlaying()) << "plays on awake";
    // The fourth cycle begins at 3.0 s, so at 3.3 s its burst of 10 is still alive beside the
    // steady particles.
    run(3.3f);
    EXPECT_TRUE(p.isPlaying());
    // Steady emission of 20 a second over half a second of life, plus the last burst.
    EXPECT_GT(p.particleCount(), 10);
    engine.setTimeScale(0.f);
    int frozen = p.particleCount();
    float t = p.time();
    run(1.f);
    EXPECT_EQ(p.particleCount(), frozen);
    EXPECT_EQ(p.time(), t);
    engine.setTimeScale(1.f);
    p.Stop();
    // After Stop() the effect no longer counts as playing even with particles in flight, unlike a
    // cycle that ran out by itself.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0) << "particles in flight finish their lives";
    run(0.6f);
    EXPECT_EQ(p.particleCount(), 0);
    p.Play();
    p.Stop(true);
    EXPECT_EQ(p.particleCount(), 0);
    p.Play();
    p.Clear();
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesStartAtTheObjectAndFall) {
    ParticleSystem& p = effect(false);
    // The effect does not play on awake, so nothing has been emitted yet and these values hold
    // from the first particle.
    p.burstCount = 1;
    p.emissionRate = 0.f;
    p.startSpeed = 0.f;
    p.gravityModifier = 1.f;
    p.gameObject().setPosition({4, 10, -2});
    p.Play();
    ASSERT_EQ(p.particleCount(), 1);
    EXPECT_EQ(p.particles()[0].position, glm::vec3(4, 10, -2));
    run(0.25f);
    ASSERT_EQ(p.particleCount(), 1);
    // At 9.8 a free fall of a quarter second covers about 0.31, so 0.2 leaves room for the
    // stepping.
    EXPECT_LT(p.particles()[0].position.y, 10.f - 0.2f);
    EXPECT_NEAR(p.particles()[0].position.x, 4.f, 1e-4f);
    // Hiding the object ends the effect at once.
    p.gameObject().SetActive(false);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
}

TEST(ParticleDeterminism, SameSeedSameParticles) {
    auto trace = [](std::uint64_t seed) {
        platform::Engine engine(seed);
        engine.addSubsystem(std::make_unique<platform::RenderSystem>());
        auto& p = engine.activeScene().CreateObject("Burst").AddComponent<ParticleSystem>();
        p.loop = true;
        p.emissionRate = 30.f;
        engine.run(1.5f);
        // The numbers are copied out because the engine ends with this call.
        std::vector<float> out;
        for (const auto& particle : p.particles()) {
            out.push_back(particle.position.x);
            out.push_back(particle.velocity.z);
        }
        return out;
    };
    std::vector<float> first = trace(3);
    // Two empty traces would also compare equal, so the run must have left some particles.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, trace(3));
    EXPECT_NE(first, trace(4));
}
