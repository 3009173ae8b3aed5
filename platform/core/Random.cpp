/*
 * Produces 64-bit pseudo-random numbers from four words of state and scales them to integers and
 * floats. The static calls share the current engine's generator, so the same seed repeats a run
 * only if the draws also happen in the same order.
 */
#include "platform/core/Random.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // The state must not be all zero, or every draw would be zero. The mixer gives four different
    // words for any seed, 0 included.
    for (auto& s : s_) {
        s = splitmix(x);
    }
}

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::rangeInt(int min, int maxExclusive) {
    // An empty range returns without consuming a draw and keeps the modulo below from dividing by
    // zero.
    if (maxExclusive <= min) {
        return min;
    }
    // Widened before subtracting because the span can exceed int: -2000000000 to 2000000000 spans
    // 4000000000.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

float Random::value01() {
    // Dividing by 2^24 keeps the result below 1, unlike rangeFloat.
    return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
}

float Random::rangeFloat(float min, float max) {
    // 24 random bits over [0, 1], both ends reachable.
    float t = static_cast<float>(next() >> 40) / static_cast<float>((1 << 24) - 1);
    return min + (max - min) * t;
}

int Random::Range(int min, int maxExclusive) {
    return Engine::current().random().rangeInt(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Engine::current().random().rangeFloat(min, max);
}
float Random::value() {
    return Engine::current().random().rangeFloat(0.f, 1.f);
}
void Random::InitState(std::uint64_t seed) {
    Engine::current().random().reseed(seed);
}

} // namespace platform
