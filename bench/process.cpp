// Whole headless processes, as the shell runs them: `coil sim` from the build folder, with a
// fresh saved-progress folder each time, timed from the spawn to the exit.
//
//   BM_ProcessFirstFrame/N    start-up to the first frame of build index N (load included),
//                             with what earlier runs kept in the user's cache folder
//   BM_ProcessFirstFrameCold/N  the same with an empty cache folder each time, as the first run
//                             after an install or a content change (nothing kept to use)
//   BM_ProcessAutopilot/N     the autopilot plays level N to its end (at most 120 s); the
//                             counter x_real_time is simulated seconds over wall seconds

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it hands the child the same environment as this
// process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Highest build index that both benchmarks run; they start at 1.
constexpr int kLevels = 19;

// Goes by this program's own location, not the working directory, so coil must sit in the same
// folder. /proc makes this Linux only.
fs::path coilPath() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "coil";
}

// Runs coil with `args`, its output to `out`; the wall seconds it took, or a negative number.
// `cache`, when given, is its XDG_CACHE_HOME.
double runCoil(const std::vector<std::string>& args, const fs::path& out,
               const fs::path& cache = {}) {
    const std::string exe = coilPath().string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        if (cache.empty() || std::string_view(*e).rfind("XDG_CACHE_HOME=", 0) != 0) {
            variables.emplace_back(*e);
        }
    }
    if (!cache.empty()) {
        variables.push_back("XDG_CACHE_HOME=" + cache.string());
    }
    std::vector<char*> envp;
    for (std::string& v : variables) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1.0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Scratch {
    fs::path folder;
    Scratch() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/coil-bench-process.XXXXXX";
        folder = mkdtemp(pattern) ? fs::path(pattern) : fs::temp_directory_path();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Removes the save folder of the run before and returns its path without creating it.
    fs::path freshSave() {
        std::error_code ec;
        fs::remove_all(folder / "save", ec);
        return folder / "save";
    }
};

// Takes the last non-empty line as the JSON summary. Parsing doesn't throw here, so empty output,
// broken JSON or a missing "time" all give -1.
double lastSummaryTime(const fs::path& out) {
    std::ifstream in(out);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    nlohmann::json summary = nlohmann::json::parse(last, nullptr, false);
    return summary.is_object() && summary["time"].is_number() ? summary["time"].get<double>()
                                                              : -1.0;
}

void BM_ProcessFirstFrame(benchmark::State& state) {
    Scratch scratch;
    const std::string scene = std::to_string(state.range(0));
    for (auto _ : state) {
        // 0.0167 is 1/60 rounded up, just enough for one frame. The save folder is cleared while
        // the arguments are built, before runCoil() starts its clock.
        const double wall = runCoil({"sim", "--scene", scene, "--seconds", "0.0167", "--seed", "7",
                                     "--save", scratch.freshSave().string(), "--summary"},
                                    scratch.folder / "out.txt");
        if (wall < 0) {
            state.SkipWithError("coil sim failed");
            return;
        }
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_ProcessFirstFrame)
    ->DenseRange(1, kLevels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProcessFirstFrameCold(benchmark::State& state) {
    Scratch scratch;
    const std::string scene = std::to_string(state.range(0));
    for (auto _ : state) {
        const fs::path cache = scratch.folder / "cache";
        std::error_code ec;
        fs::remove_all(cache, ec);
        fs::create_directories(cache, ec);
        const double wall = runCoil({"sim", "--scene", scene, "--seconds", "0.0167", "--seed", "7",
                                     "--save", scratch.freshSave().string(), "--summary"},
                                    scratch.folder / "out.txt", cache);
        if (wall < 0) {
            state.SkipWithError("coil sim failed");
            return;
        }
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_ProcessFirstFrameCold)
    ->DenseRange(1, kLevels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProcessAutopilot(benchmark::State& state) {
    Scratch scratch;
    const std::string scene = std::to_string(state.range(0));
    double simulated = 0, wallTotal = 0;
    for (auto _ : state) {
        const fs::path out = scratch.folder / "out.txt";
        const double wall =
            runCoil({"sim", "--scene", scene, "--autopilot", "--seconds", "120", "--seed", "7",
                     "--save", scratch.freshSave().string(), "--summary"},
                    out);
        // The output is read only if the run succeeded, so one test of `sim` covers both a failed
        // process and an unreadable summary.
        const double sim = wall < 0 ? -1.0 : lastSummaryTime(out);
        if (sim < 0) {
            state.SkipWithError("coil sim failed");
            return;
        }
        state.SetIterationTime(wall);
        simulated += sim;
        wallTotal += wall;
    }
    // A ratio of sums, so longer runs weigh more: 60 s simulated in 2 s and 30 s in 1 s give 90 /
    // 3 = 30.
    state.counters["x_real_time"] = wallTotal > 0 ? simulated / wallTotal : 0.0;
}
BENCHMARK(BM_ProcessAutopilot)
    ->DenseRange(1, kLevels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
