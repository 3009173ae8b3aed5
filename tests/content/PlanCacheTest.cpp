#include "platform/content/PlanCache.hpp"
#include "platform/content/ContentCache.hpp"
#include "platform/content/ContentDigest.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace content_test;
using platform::content::ContentCache;
using platform::content::ContentDigest;
using platform::content::PlanCache;
using platform::content::PlanValue;
using platform::content::ScenePlan;
using platform::content::TemplateEntry;
namespace fs = std::filesystem;

// Every kind of field, template instances with overrides, a second component of a type, a
// disabled component, a hidden object, and templates named by fields (one naming another).
constexpr const char* kLevel = R"({"objects": [
  {"name": "All", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [10, 20, 30],
   "scale": [2, 2, 2],
   "components": {
     "TestFields": {"flag": true, "count": 4, "mood": 2, "speed": 1.5, "label": "hi",
       "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 90, 0],
       "spin": [0, 0, 0.6, 0.8], "tint": "#ff8000", "shade": [0.1, 0.2, 0.3, 0.4],
       "target": "/Holder/Pair/Inner", "marker": "/Holder/Pair", "spawn": "Spark",
       "clip": "Beep", "counts": [1, 2, 3], "labels": ["a", "b"], "tints": ["#102030"],
       "targets": ["/Holder", "/All"], "markers": ["/Holder/Pair"],
       "spawns": ["Spark", "Ember"], "clips": ["Beep", "Boop"]},
     "TestFields#2": {"enabled": false, "target": null, "count": -1},
     "TestRanges": {"fill": 0.25}}},
  {"name": "Holder", "active": false, "children": [
    {"template": "Pair", "overrides": {"Inner": {"TestFields": {"count": 5}}}},
    {"template": "Pair", "name": "Second"}]}
]})";

constexpr const char* kPair = R"({"components": {"TestMarker": {"id": 7}},
  "children": [{"name": "Inner", "components": {"TestFields": {"target": ".", "spawn": "Spark"}}}]})";
constexpr const char* kSpark =
    R"({"tag": "Fx", "components": {"TestFields": {"spawn": "Ember", "clip": "Boop"}}})";
constexpr const char* kEmber = R"({"components": {"TestMarker": {"id": 3}}})";

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void overwrite(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A kept file with its bytes from `at` on changed, and its closing digest made to fit again.
std::string resealed(std::string bytes, std::size_t at) {
    bytes.resize(bytes.size() - 16);
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    const ContentDigest::Value d = ContentDigest::of(bytes);
    bytes.append(reinterpret_cast<const char*>(&d.a), sizeof d.a);
    bytes.append(reinterpret_cast<const char*>(&d.b), sizeof d.b);
    return bytes;
}

// Two plans that build the same objects, components and values.
void expectSameValue(const PlanValue& a, const PlanValue& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.none, b.none);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.q, b.q);
    EXPECT_EQ(a.color.r, b.color.r);
    EXPECT_EQ(a.color.g, b.color.g);
    EXPECT_EQ(a.color.b, b.color.b);
    EXPECT_EQ(a.color.a, b.color.a);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.object, b.object);
    EXPECT_EQ(a.tmpl.name(), b.tmpl.name());
    EXPECT_EQ(static_cast<bool>(a.tmpl), static_cast<bool>(b.tmpl));
    EXPECT_EQ(a.asset, b.asset);
    ASSERT_EQ(a.list.size(), b.list.size());
    for (std::size_t i = 0; i < a.list.size(); ++i) {
        expectSameValue(a.list[i], b.list[i], where + "[" + std::to_string(i) + "]");
    }
}

void expectSamePlan(const ScenePlan& a, const ScenePlan& b) {
    EXPECT_EQ(a.roots, b.roots);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const auto& x = a.objects[i];
        const auto& y = b.objects[i];
        SCOPED_TRACE(a.pathOf(static_cast<int>(i)));
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.tag, y.tag);
        EXPECT_EQ(x.layer, y.layer);
        EXPECT_EQ(x.active, y.active);
        EXPECT_EQ(x.position, y.position);
        EXPECT_EQ(x.rotation, y.rotation);
        EXPECT_EQ(x.scale, y.scale);
        EXPECT_EQ(x.parent, y.parent);
        EXPECT_EQ(x.children, y.children);
        ASSERT_EQ(x.components.size(), y.components.size());
        for (std::size_t c = 0; c < x.components.size(); ++c) {
            const auto& p = x.components[c];
            const auto& q = y.components[c];
            EXPECT_EQ(p.key, q.key);
            EXPECT_EQ(p.type, q.type);
            EXPECT_EQ(p.enabled, q.enabled);
            ASSERT_EQ(p.fields.size(), q.fields.size());
            for (std::size_t f = 0; f < p.fields.size(); ++f) {
                EXPECT_EQ(p.fields[f].info, q.fields[f].info);
                EXPECT_EQ(p.fields[f].base, q.fields[f].base);
                expectSameValue(p.fields[f].value, q.fields[f].value,
                                p.key + "." + p.fields[f].info->name);
            }
        }
    }
}

class PlanCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept = content.root().string() + "-kept";
        PlanCache::setFolder(kept);
        content.write("assets/clips.json", R"({"kind": "testclip", "assets": {
            "Beep": {"length": 1.5}, "Boop": {"length": 2}}})");
        content.write("templates/Pair.json", kPair);
        content.write("templates/Spark.json", kSpark);
        content.write("templates/Ember.json", kEmber);
        content.write("templates/Unused.json", R"({"components": {"TestMarker": {"id": 99}}})");
        content.write("scenes/Level.json", kLevel);
        content.buildList({"scenes/Level.json"});
        // Old enough for their stamps to vouch for them (FileStamp): a file's times move in
        // steps of the coarse clock.
        timespec step{};
        clock_getres(CLOCK_REALTIME_COARSE, &step);
        std::this_thread::sleep_for(std::chrono::nanoseconds(3 * step.tv_nsec) +
                                    std::chrono::milliseconds(1));
    }
    void TearDown() override {
        PlanCache::setFolder({});
        std::error_code ec;
        fs::remove_all(kept, ec);
    }

    // The scene as the compiler makes it, with nothing kept.
    std::shared_ptr<const ScenePlan> compiled(const std::string& file = "scenes/Level.json") {
        PlanCache::setFolder({});
        ContentCache fresh(content.root());
        const auto& scene = fresh.scene(file);
        PlanCache::setFolder(kept);
        EXPECT_TRUE(scene.faults.empty()) << scene.faults.status().message();
        return scene.plan;
    }
    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(kept, ec)) {
            out.push_back(e.path());
        }
        return out;
    }

    TempContent content;
    fs::path kept;
};

// The first load compiles and keeps the scene; a later one (a fresh cache, as in a new process)
// gets the very same plan back without compiling a template, and the templates that fields
// name are there to spawn from.
TEST_F(PlanCacheTest, AKeptSceneComesBackAsCompiledWithoutCompilingItsTemplates) {
    const auto expected = compiled();
    ASSERT_TRUE(expected);
    EXPECT_TRUE(keptFiles().empty());
    {
        ContentCache first(content.root());
        ASSERT_TRUE(first.scene("scenes/Level.json").plan);
    }
    ASSERT_EQ(keptFiles().size(), 1u);

    ContentCache second(content.root());
    const auto restored = PlanCache::restore(second, "scenes/Level.json");
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->plan);
    EXPECT_TRUE(restored->faults.empty());
    expectSamePlan(*restored->plan, *expected);
    // A template written again with the very same bytes is another file to the system, but
    // holds what the scene was compiled with.
    content.write("templates/Pair.json", kPair);
    {
        ContentCache again(content.root());
        const auto same = PlanCache::restore(again, "scenes/Level.json");
        ASSERT_TRUE(same);
        expectSamePlan(*same->plan, *expected);
    }
    // Only placed in the scene (its copies are in the scene's plan), or not used at all.
    EXPECT_EQ(second.findTemplate("Pair")->state, TemplateEntry::State::Unread);
    EXPECT_EQ(second.findTemplate("Unused")->state, TemplateEntry::State::Unread);
    for (const char* spawned : {"Spark", "Ember"}) {
        SCOPED_TRACE(spawned);
        TemplateEntry* entry = second.findTemplate(spawned);
        ASSERT_EQ(entry->state, TemplateEntry::State::Ready);
        ContentCache alone(content.root());
        PlanCache::setFolder({});
        TemplateEntry* fresh = alone.templateEntry(spawned);
        PlanCache::setFolder(kept);
        ASSERT_EQ(fresh->state, TemplateEntry::State::Ready);
        expectSamePlan(*entry->plan, *fresh->plan);
    }
}

// Through the engine: a kept scene builds and spawns as a compiled one does.
TEST_F(PlanCacheTest, AKeptSceneLoadsAndSpawnsAsACompiledOne) {
    for (const char* run : {"compiles and keeps", "from the kept file"}) {
        SCOPED_TRACE(run);
        platform::Engine engine; // one at a time, as in separate processes
        platform::ContentLoader loader(content.root());
        ASSERT_TRUE(loader.install(engine));
        ASSERT_TRUE(engine.loadNow(0));
        platform::GameObject* all = engine.activeScene().Find("All");
        ASSERT_NE(all, nullptr);
        auto* f = all->GetComponent<TestFields>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->count, 4);
        EXPECT_EQ(f->mood, Mood::Angry);
        EXPECT_EQ(f->target.get(), engine.activeScene().Find("Holder/Pair/Inner"));
        ASSERT_EQ(f->clips.size(), 2u);
        EXPECT_FLOAT_EQ(f->clips[1]->length, 2.f);
        platform::GameObject* spark = engine.Instantiate(f->spawn, glm::vec3(0.f));
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->tag(), "Fx");
        platform::GameObject* ember =
            engine.Instantiate(spark->GetComponent<TestFields>()->spawn, glm::vec3(0.f));
        ASSERT_NE(ember, nullptr);
        EXPECT_EQ(ember->GetComponent<TestMarker>()->id, 3);
        EXPECT_EQ(keptFiles().size(), 1u);
    }
}

// A file the scene was compiled with that holds other bytes now makes the kept scene stale: it
// is compiled again, with the change, and kept anew in place of the old one. A change of the
// scene's own bytes is found under another name.
TEST_F(PlanCacheTest, AContentChangeMakesTheKeptSceneStale) {
    struct Change {
        const char* name;
        const char* file;
        std::function<std::string(std::string)> edit;
        std::function<void(const ScenePlan&)> check;
    };
    const std::vector<Change> changes = {
        {"placed template", "templates/Pair.json",
         [](std::string t) { return t.replace(t.find("\"id\": 7"), 7, "\"id\": 8"); },
         [](const ScenePlan& p) {
             EXPECT_EQ(p.objects[2].components[0].fields[0].value.i, 8); // Holder/Pair
         }},
        {"spawned template", "templates/Ember.json",
         [](std::string t) { return t.replace(t.find("\"id\": 3"), 7, "\"id\": 4"); },
         [](const ScenePlan&) {}},
        {"scene", "scenes/Level.json",
         [](std::string t) { return t.replace(t.find("\"count\": 4"), 10, "\"count\": 6"); },
         [](const ScenePlan& p) { EXPECT_EQ(p.objects[0].components[0].fields[1].value.i, 6); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        { ContentCache(content.root()).scene("scenes/Level.json"); }
        const fs::path file = content.root() / change.file;
        const std::string before = slurp(file);
        overwrite(file, change.edit(before));

        ContentCache next(content.root());
        EXPECT_FALSE(PlanCache::restore(next, "scenes/Level.json"));
        const auto expected = compiled();
        ASSERT_TRUE(expected);
        change.check(*expected);
        ContentCache again(content.root());
        const auto& scene = again.scene("scenes/Level.json");
        ASSERT_TRUE(scene.plan);
        expectSamePlan(*scene.plan, *expected);
        ContentCache last(content.root());
        const auto restored = PlanCache::restore(last, "scenes/Level.json");
        ASSERT_TRUE(restored);
        expectSamePlan(*restored->plan, *expected);
        EXPECT_EQ(keptFiles().size(), 1u) << "one kept file a scene, of its latest bytes";
        if (std::string(change.file) == "templates/Ember.json") {
            EXPECT_EQ(last.findTemplate("Ember")->plan->objects[0].components[0].fields[0].value.i,
                      4);
        }
        overwrite(file, before);
    }
}

// A damaged or cut-short kept file, or one from another version, is never trusted: the scene
// is compiled as without it, and kept again whole.
TEST_F(PlanCacheTest, ADamagedKeptFileIsIgnoredAndRebuilt) {
    const auto expected = compiled();
    ASSERT_TRUE(expected);
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    };
    const std::vector<Damage> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"one byte changed",
         [](std::string b) {
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20);
             return b;
         }},
        {"last byte changed",
         [](std::string b) {
             b.back() = static_cast<char>(b.back() ^ 1);
             return b;
         }},
        // Whole files, but not of this version of the format, or made by another program.
        {"another version", [](std::string b) { return resealed(std::move(b), 8); }},
        {"another program", [](std::string b) { return resealed(std::move(b), 12); }},
        {"bytes added", [](std::string b) { return b + "more"; }},
        {"not ours", [](std::string) { return std::string("{\"objects\": []}"); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        { ContentCache(content.root()).scene("scenes/Level.json"); }
        const std::vector<fs::path> files = keptFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::string whole = slurp(files[0]);
        overwrite(files[0], damage.apply(whole));

        ContentCache damaged(content.root());
        EXPECT_FALSE(PlanCache::restore(damaged, "scenes/Level.json"));
        // Nothing of it was put in place.
        EXPECT_EQ(damaged.findTemplate("Spark")->state, TemplateEntry::State::Unread);
        ContentCache loading(content.root());
        const auto& scene = loading.scene("scenes/Level.json");
        ASSERT_TRUE(scene.plan);
        expectSamePlan(*scene.plan, *expected);
        EXPECT_EQ(slurp(files[0]), whole); // kept again
    }
}

// What the kept scene needs must still be there: an asset it names gone from its file is a
// fault of the scene, told by the compiler, and a scene with faults is never kept.
TEST_F(PlanCacheTest, FaultsAreFoundByTheCompilerAndNeverKept) {
    { ContentCache(content.root()).scene("scenes/Level.json"); }
    content.write("assets/clips.json",
                  R"({"kind": "testclip", "assets": {"Beep": {"length": 1.5}}})");
    PlanCache::setFolder({});
    std::string alone;
    {
        TempContent copy;
        for (const char* f : {"assets/clips.json", "templates/Pair.json", "templates/Spark.json",
                              "templates/Ember.json", "scenes/Level.json"}) {
            copy.write(f, slurp(content.root() / f));
        }
        alone = ContentCache(copy.root()).scene("scenes/Level.json").faults.status().message();
    }
    PlanCache::setFolder(kept);
    ASSERT_NE(alone.find("Boop"), std::string::npos) << alone;

    TempContent fresh;
    for (const char* f : {"assets/clips.json", "templates/Pair.json", "templates/Spark.json",
                          "templates/Ember.json", "scenes/Level.json"}) {
        fresh.write(f, slurp(content.root() / f));
    }
    const std::size_t before = keptFiles().size();
    ContentCache cache(fresh.root());
    const auto& scene = cache.scene("scenes/Level.json");
    EXPECT_FALSE(scene.plan);
    EXPECT_EQ(scene.faults.status().message(), alone);
    EXPECT_EQ(keptFiles().size(), before);
}

} // namespace
