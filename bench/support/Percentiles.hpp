#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Reports a run's samples (frame times, write latencies) as counters: the median, the 99th and,
// when asked, the 99.9th percentile, and the largest, each named after `unit` ("median_ms").
// Sorts `samples`; reports nothing for a run without any.
inline void reportPercentiles(benchmark::State& state, std::vector<double>& samples,
                              const std::string& unit, bool withP999 = false) {
    if (samples.empty()) {
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const std::size_t last = samples.size() - 1;
        return samples[std::min(last,
                                static_cast<std::size_t>(q * static_cast<double>(last) + 0.5))];
    };
    state.counters["median_" + unit] = at(0.5);
    state.counters["p99_" + unit] = at(0.99);
    if (withP999) {
        state.counters["p999_" + unit] = at(0.999);
    }
    state.counters["max_" + unit] = samples.back();
}

} // namespace bench

namespace bench {

// Times one played frame per benchmark iteration: the autopilot decides (untimed), then the
// engine steps `dt` (timed by hand). `game` has `pilot`, `input`, `engine` and `time`. Reports
// the frame times' percentiles in milliseconds.
template <class Game> void timePlayedFrames(benchmark::State& state, Game& game, float dt) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        game.pilot.update(*game.input, game.time);
        const auto start = std::chrono::steady_clock::now();
        game.engine.step(dt);
        const auto end = std::chrono::steady_clock::now();
        game.time += dt;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
    }
    reportPercentiles(state, ms, "ms");
}

} // namespace bench
