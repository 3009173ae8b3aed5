#pragma once

#include <cstdint>

namespace platform {

// The only source of random draws in the game: seeded per run so that headless runs repeat.
// The static calls draw from the running engine's generator.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [min, max) for integers; max <= min gives min.
    int rangeInt(int min, int maxExclusive);
    // Uniform in [min, max] for floats.
    float rangeFloat(float min, float max);
    float value01();

    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
    static void InitState(std::uint64_t seed);

private:
    std::uint64_t s_[4] = {};
};

} // namespace platform
