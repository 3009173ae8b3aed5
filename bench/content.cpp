// Level load: a generated scene of about 1,000 objects (plain objects with components and
// references, and template instances with overrides), read, checked and built.
#include "platform/content/ContentLoader.hpp"
#include "platform/content/PlanCache.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Gives the loader one field of each of four kinds to fill: a float, an int, a vector and an
// object reference. It has no frame hooks, so it adds no logic of its own to the load times.
class BenchMover : public platform::Component {
public:
    float speed = 0.f;
    int lane = 0;
    glm::vec3 heading{0.f};
    platform::Ref<platform::GameObject> target;
    // These names are the keys used under "BenchMover" in the generated JSON, so a renamed field
    // has to change in both places.
    static void Reflect(platform::TypeBuilder<BenchMover>& t) {
        t.field("speed", &BenchMover::speed)
            .field("lane", &BenchMover::lane)
            .field("heading", &BenchMover::heading)
            .field("target", &BenchMover::target);
    }
};

// Its reference is to a component, while the JSON gives the path of an object, such as "/G0/C1".
// Loading it thus includes finding the component from the path.
class BenchTag : public platform::Component {
public:
    std::string label;
    platform::Ref<BenchMover> mover;
    static void Reflect(platform::TypeBuilder<BenchTag>& t) {
        t.field("label", &BenchTag::label).field("mover", &BenchTag::mover);
    }
};

// The generated files name components by these type names, so both must be registered before a
// level is loaded.
COIL_REGISTER_COMPONENT(BenchMover)
COIL_REGISTER_COMPONENT(BenchTag)

// 100 groups, each with 6 plain children and one 3-object template instance: 1,000 objects.
class GeneratedContent {
public:
    GeneratedContent() {
        std::string pattern = "/tmp/coil-bench-content-XXXXXX";
        // mkdtemp replaces the X characters inside the string's own buffer, so the pattern holds
        // the real folder name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = pattern;
        write("build.json", R"({"scenes": ["scenes/Big.json"]})");
        // Three nested objects: the root, Body and Head. The scene's override addresses Body/Head,
        // so that path has to stay valid when the template changes.
        write("templates/Crowd.json", R"({"tag": "Enemy", "layer": 12,
            "components": {"BenchMover": {"speed": 2, "target": "Body/Head"},
                           "BenchTag": {"label": "crowd", "mover": "."}},
            "children": [{"name": "Body", "position": [0, 1, 0],
              "children": [{"name": "Head", "components": {"BenchTag": {"mover": "."}}}]}]})");
        std::ostringstream scene;
        scene << "{\"objects\": [\n";
        // A group counts itself, 6 children and the 3 template objects, 10 in all, which gives
        // 1,000 over 100 groups.
        for (int g = 0; g < 100; ++g) {
            // The separator goes before each group but the first, since JSON allows no comma after
            // the last element.
            scene << (g ? ",\n" : "") << "{\"name\": \"G" << g << "\", \"position\": [" << g
                  << ", 0, 0], \"children\": [";
            for (int c = 0; c < 6; ++c) {
                // Each tag refers to the next child, and the last wraps round: in group 0, c = 5
                // gives (5 + 1) % 6 = 0, so "/G0/C0". For the others the target stands later in
                // the file than the reference. The comma closing every child is valid because the
                // template instance always follows.
                scene << "{\"name\": \"C" << c
                      << "\", \"tag\": \"Target\", \"layer\": 12, \"position\": [0, 0, " << c
                      << "], \"rotation\": [0, " << c * 30
                      << ", 0], \"components\": {\"BenchMover\": {\"speed\": 1.5, \"lane\": " << c
                      << ", \"heading\": [0, 0, 1], \"target\": \"/G" << g
                      << "/C0\"}, \"BenchTag\": {\"label\": \"member\", \"mover\": \"/G" << g
                      << "/C" << (c + 1) % 6 << "\"}}},";
            }
            scene << "{\"template\": \"Crowd\", \"name\": \"Crowd\", \"position\": [0, 0, 9], "
                     "\"overrides\": {\"Body/Head\": {\"BenchTag\": {\"label\": \"boss\"}}}}]}";
        }
        scene << "\n]}\n";
        write("scenes/Big.json", scene.str());
    }
    ~GeneratedContent() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    // An output stream does not create folders, so they are made first. The stream is a temporary,
    // closed at the end of its statement, so the text is on file before a loader opens it.
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path root_;
};

// The first call writes the files; later calls share them, and the folder is removed when the
// program exits.
GeneratedContent& generated() {
    static GeneratedContent content;
    return content;
}

// Loads the generated level with a fresh loader; a failure ends the benchmark with its reason.
bool loadGenerated(platform::Engine& engine, benchmark::State& state) {
    platform::ContentLoader loader(generated().root());
    platform::Status installed = loader.install(engine);
    // Index 0 is the single entry of build.json. When install fails, its status is passed on
    // instead, so the report carries the first cause.
    const platform::Status loaded = installed ? engine.loadNow(0) : installed;
    if (!loaded) {
        const std::string error = "the generated level did not load: " + loaded.message();
        state.SkipWithError(error.c_str());
    }
    return static_cast<bool>(loaded);
}

// First load of a level: read, parse, check, compile and build (a fresh loader each time).
void BM_LevelLoadCold(benchmark::State& state) {
    platform::Engine engine;
    for (auto _ : state) {
        if (!loadGenerated(engine, state)) {
            // Leaves by break rather than return, so the code after the loop still runs.
            break;
        }
        benchmark::DoNotOptimize(engine.activeScene().objectCount());
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
}
BENCHMARK(BM_LevelLoadCold)->Unit(benchmark::kMillisecond);

// The first load of a level in a later run, the level kept compiled from an earlier one
// (PlanCache): its files are read and checked against the kept plan, which is read back and
// built.
void BM_LevelLoadKept(benchmark::State& state) {
    // Lies beside the content folder, not in it, so the removal of the generated content does not
    // cover it and it is deleted at the end.
    const std::filesystem::path kept = generated().root().string() + "-kept";
    platform::content::PlanCache::setFolder(kept);
    platform::Engine engine;
    // The library may call this function several times while it settles the iteration count. Each
    // call starts with the kept folder removed, so the first iteration has to fill it again.
    for (bool first = true; auto _ : state) {
        if (first) {
            state.PauseTiming(); // the run that compiles and keeps it
            // A separate loader that ends with this block, so the timed one below has to take the
            // plan from the folder, not from this loader's memory.
            platform::ContentLoader warm(generated().root());
            (void)warm.install(engine, 0);
            state.ResumeTiming();
            first = false;
        }
        if (!loadGenerated(engine, state)) {
            break;
        }
        benchmark::DoNotOptimize(engine.activeScene().objectCount());
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
    // The folder is a setting shared by the whole program; clearing it keeps later benchmarks from
    // using kept plans.
    platform::content::PlanCache::setFolder({});
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
}
BENCHMARK(BM_LevelLoadKept)->Unit(benchmark::kMillisecond);

// Reloading a level already compiled (a restart): only the build and the activation.
void BM_LevelLoadCached(benchmark::State& state) {
    platform::Engine engine;
    // The first load stays outside the loop, so reading and compiling are not timed.
    if (!loadGenerated(engine, state)) {
        return;
    }
    for (auto _ : state) {
        (void)engine.loadNow(0);
        benchmark::DoNotOptimize(engine.activeScene().objectCount());
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
}
BENCHMARK(BM_LevelLoadCached)->Unit(benchmark::kMillisecond);

// Spawning one 3-object template copy.
void BM_TemplateSpawn(benchmark::State& state) {
    platform::Engine engine;
    platform::ContentLoader loader(generated().root());
    platform::Result<platform::ObjectTemplate> found = loader.findTemplate("Crowd");
    if (!found) {
        state.SkipWithError(found.message().c_str());
        return;
    }
    platform::ObjectTemplate crowd = found.value();
    for (auto _ : state) {
        platform::GameObject* copy = engine.Instantiate(crowd, glm::vec3(1, 0, 0));
        benchmark::DoNotOptimize(copy);
        // Removal is kept off the clock. The step of zero seconds gives the engine a frame to
        // finish it without advancing time, so copies do not pile up from one spawn to the next.
        state.PauseTiming();
        engine.Destroy(*copy);
        engine.step(0.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemplateSpawn)->Unit(benchmark::kMicrosecond);

} // namespace
