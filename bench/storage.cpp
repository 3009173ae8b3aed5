#include "platform/storage/SaveStore.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::SaveStore;
namespace fs = std::filesystem;

// A store in its own temp folder with the keys of a played-for-a-while save in it.
class TempStore {
public:
    TempStore() {
        std::string pattern = "/tmp/coil-bench-storage-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            opened_ = SaveStore::Open(folder_);
        }
        for (int i = 1; i <= 10; ++i) {
            SaveStore::SetInt("rewardSkin" + std::to_string(i), 0);
            SaveStore::SetInt("rewardAccessSkin" + std::to_string(i), 0);
        }
        SaveStore::SetIntList("normallevel", {4, 8, 15, 16, 23, 42});
    }
    ~TempStore() {
        SaveStore::Close();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const platform::Status& opened() const { return opened_; }

private:
    fs::path folder_;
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

void BM_GetInt(benchmark::State& state) {
    TempStore store;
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
        benchmark::DoNotOptimize(SaveStore::GetIntList("normallevel"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntList);

} // namespace
