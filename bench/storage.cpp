#include "bench/support/Percentiles.hpp"
#include "platform/storage/SaveStore.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::SaveStore;
namespace fs = std::filesystem;

// A temp folder of its own, removed with everything in it at the end; empty when none could
// be made.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = "/tmp/coil-bench-storage-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A store in its own temp folder with the keys of a played-for-a-while save in it.
class TempStore {
public:
    TempStore() {
        if (!folder_.path().empty()) {
            opened_ = SaveStore::Open(folder_.path());
        }
        for (int i = 1; i <= 10; ++i) {
            SaveStore::SetInt("rewardSkin" + std::to_string(i), 0);
            SaveStore::SetInt("rewardAccessSkin" + std::to_string(i), 0);
        }
        SaveStore::SetIntList("normallevel", {4, 8, 15, 16, 23, 42});
    }
    ~TempStore() { SaveStore::Close(); }
    const platform::Status& opened() const { return opened_; }

private:
    BenchFolder folder_;
    // Stays a failure unless mkdtemp succeeds and Open's own result replaces it.
    platform::Status opened_ = platform::Status::Fail("no temp folder");
};

void BM_SetInt(benchmark::State& state) {
    TempStore store;
    if (!store.opened()) {
        state.SkipWithError(store.opened().message().c_str());
        return;
    }
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveStore::Put("totalScore", ++value));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

// Saved-progress writes as the game thread sees them, timed one by one: the median and the
// tail (99th and 99.9th percentiles, in microseconds), where any wait for the disk would show.
template <typename Write> void latency(benchmark::State& state, Write write) {
    TempStore store;
    if (!store.opened()) {
        state.SkipWithError(store.opened().message().c_str());
        return;
    }
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Counts up from 1, so consecutive calls get different numbers.
        write(++value);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
    }
    // With 20000 samples the 99.9th percentile is sorted index 19979 (0.999 * 19999 + 0.5,
    // truncated), leaving 20 slower samples above it.
    bench::reportPercentiles(state, us, "us", true);
}

void BM_SetIntLatency(benchmark::State& state) {
    latency(state, [](int value) { SaveStore::SetInt("totalScore", value); });
}
// UseManualTime makes the library take the times given to SetIterationTime; the fixed count keeps
// the percentiles resting on equally many samples.
BENCHMARK(BM_SetIntLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SetStringLatency(benchmark::State& state) {
    latency(state, [](int value) {
        // Cycles through 40 names: 39 gives skin39, 40 gives skin0.
        SaveStore::SetString("lastSkin", "skin" + std::to_string(value % 40));
    });
}
BENCHMARK(BM_SetStringLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SetFloatLatency(benchmark::State& state) {
    latency(state,
            [](int value) { SaveStore::SetFloat("snakeLength", static_cast<float>(value)); });
}
BENCHMARK(BM_SetFloatLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// What a level's end saves in one batch.
void BM_SetManyLatency(benchmark::State& state) {
    latency(state, [](int value) {
        SaveStore::SetMany(
            {{"totalGold", value}, {"totalDiamond", value / 3}, {"UnlockIndexValue", 2}});
    });
}
BENCHMARK(BM_SetManyLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The reporting write (`coil save`), which waits for its commit.
void BM_PutLatency(benchmark::State& state) {
    latency(state,
            [](int value) { benchmark::DoNotOptimize(SaveStore::Put("totalScore", value)); });
}
BENCHMARK(BM_PutLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Opening a store in a folder that has none yet, as the first run of the game does, and closing
// it after one write: what a headless run of a fresh folder pays for its saved progress.
void BM_StoreOpenFresh(benchmark::State& state) {
    const BenchFolder bench;
    if (bench.path().empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    const fs::path& root = bench.path();
    int n = 0;
    for (auto _ : state) {
        const fs::path folder = root / std::to_string(++n);
        if (const platform::Status opened = SaveStore::Open(folder); !opened) {
            state.SkipWithError(opened.message().c_str());
            break;
        }
        SaveStore::SetInt("totalScore", n);
        SaveStore::Close();
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(folder, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreOpenFresh)->Unit(benchmark::kMillisecond);

// What the caller waits for of an open begun on the store's own thread, when it has work of
// its own of `range(0)` microseconds to do meanwhile (the content loading of a headless run).
void BM_StoreOpenBeside(benchmark::State& state) {
    const BenchFolder bench;
    if (bench.path().empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    const fs::path& root = bench.path();
    const auto work = std::chrono::microseconds(state.range(0));
    int n = 0;
    for (auto _ : state) {
        const fs::path folder = root / std::to_string(++n);
        const auto start = std::chrono::steady_clock::now();
        SaveStore::BeginOpen(folder);
        while (std::chrono::steady_clock::now() - start < work) {
        }
        const auto joined = std::chrono::steady_clock::now();
        const platform::Status opened = SaveStore::FinishOpen();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - joined).count());
        if (!opened) {
            state.SkipWithError(opened.message().c_str());
            break;
        }
        SaveStore::Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}
BENCHMARK(BM_StoreOpenBeside)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
    TempStore store;
    // TempStore does not seed this key, so it is stored here for the loop to read.
    SaveStore::SetInt("totalScore", 120);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveStore::GetInt("totalScore"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetIntList(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) {
        // Reads the six numbers that TempStore's constructor stored.
        benchmark::DoNotOptimize(SaveStore::GetIntList("normallevel"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntList);

} // namespace
