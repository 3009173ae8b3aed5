/*
 * Feeds damaged scenes and templates to the content loader, which must either build them or refuse
 * them with a message, but not crash. The fixture's run writes one scene and one template, tries
 * to build them and counts the outcome in built or rejected. The tests cut the texts short, swap
 * single values for others of the wrong type, and try odd shapes and bytes. The counters add up
 * over a whole test, so an expected count covers all runs before it.
 */
#include "platform/content/ContentLoader.hpp"
#include "platform/content/Json.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace content_test;
using platform::content::Json;

// Written to templates/Crowd.json, so its spawn field names the very template it belongs to.
// Loading must cope with a template that refers to itself.
constexpr const char* kTemplate = R"({"tag": "Enemy", "components": {
    "TestFields": {"target": "Body", "marker": ".", "spawn": "Crowd", "counts": [1, 2]},
    "TestMarker": {"id": 1}},
  "children": [{"name": "Body", "position": [0, 1, 0]}]})";

// A valid scene with many kinds of values, so that changing them one at a time reaches many parts
// of the loader. Object C uses the template, so damage to the template also shows up when this
// scene is built.
constexpr const char* kScene = R"({"objects": [
  {"name": "A", "tag": "Player", "layer": 3, "active": true, "position": [1, 2, 3],
   "rotation": [0, 90, 0], "scale": [1, 1, 1],
   "components": {"TestFields": {"flag": true, "count": 2, "mood": 1, "speed": 1.5,
     "label": "x", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 0, 0, 1],
     "tint": "#ffffff", "target": "/B", "marker": "/B", "spawn": "Crowd", "clip": "Beep",
     "targets": ["/B", null], "markers": ["/B"], "clips": ["Beep"], "tints": [[1, 0, 0]]},
     "TestMarker": {"id": 4}},
   "children": [{"name": "A1"}]},
  {"name": "B", "components": {"TestMarker": {"id": 5}}},
  {"template": "Crowd", "name": "C", "overrides": {"Body": {"TestMarker": {"id": 2}}},
   "components": {"TestFields": {"count": 3}}, "children": [{"name": "Extra"}]}
]})";

class Fuzz : public ::testing::Test {
protected:
    void SetUp() override {
        content.write("assets/clips.json",
                      R"({"kind": "testclip", "assets": {"Beep": {"length": 1}}})");
        content.write("templates/Crowd.json", kTemplate);
    }

    // Checks one scene text; a scene that passes must also build.
    void run(const std::string& sceneText, const std::string& templateText = kTemplate) {
        // Both files are written on each run, so a damaged template from an earlier run can't leak
        // into one that relies on the default.
        content.write("scenes/F.json", sceneText);
        content.write("templates/Crowd.json", templateText);
        // A new loader for each run keeps anything read from the previous files out of this one.
        // The engine is shared by the runs, while the scene ends with this call.
        platform::ContentLoader loader(content.root());
        platform::Scene scene(engine, 7, "F");
        scene.BeginBuild();
        platform::Status result = loader.buildScene("scenes/F.json", scene);
        if (result) {
            ++built;
        } else {
            EXPECT_FALSE(result.message().empty());
            ++rejected;
        }
    }

    // Every value of the document replaced in turn by each of a set of wrong-typed values.
    void mutateAll(const Json& doc, const std::function<void(const Json&)>& each) {
        const std::vector<Json> replacements = {
            nullptr, true, -1, 2.5, "x", "/", Json::array(), Json::object(), {1, 2, 3}};
        std::vector<Json::json_pointer> pointers;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(const Json&, const Json::json_pointer&)> walk =
            [&](const Json& j, const Json::json_pointer& at) {
                // Recorded before going deeper, so the document root comes first and is replaced
                // as a whole too. A document {"a": [1]} gives the root, /a and /a/0, which with 9
                // replacements makes 27 documents.
                pointers.push_back(at);
                if (j.is_object()) {
                    for (const auto& item : j.items()) {
                        walk(item.value(), at / item.key());
                    }
                } else if (j.is_array()) {
                    for (std::size_t i = 0; i < j.size(); ++i) {
                        walk(j[i], at / i);
                    }
                }
            };
        walk(doc, Json::json_pointer());
        for (const auto& p : pointers) {
            for (const auto& r : replacements) {
                // Starts from the intact document each time, so exactly one place differs and a
                // failure can be traced to it.
                Json copy = doc;
                copy[p] = r;
                each(copy);
            }
        }
    }

    TempContent content;
    platform::Engine engine;
    int built = 0;
    int rejected = 0;
};

TEST_F(Fuzz, TruncatedFilesAreRejected) {
    const std::string text = kScene;
    // The text ends with the closing brace of the outer object, so each shorter piece is
    // incomplete JSON. Length 0 tries an empty file.
    for (std::size_t n = 0; n < text.size(); ++n) {
        run(text.substr(0, n));
    }
    EXPECT_EQ(built, 0);
    const std::string tmpl = kTemplate;
    // Cuts at every third length to save time. The scene is intact here, so a rejection has to
    // come from the template.
    for (std::size_t n = 0; n < tmpl.size(); n += 3) {
        run(text, tmpl.substr(0, n));
    }
    EXPECT_EQ(built, 0);
    // The whole texts must build, which shows that the rejections above came from the cuts and not
    // from a fault in the samples.
    run(text);
    EXPECT_EQ(built, 1);
}

TEST_F(Fuzz, WrongTypesEverywhereNeverCrash) {
    mutateAll(Json::parse(kScene), [&](const Json& doc) { run(doc.dump()); });
    mutateAll(Json::parse(kTemplate), [&](const Json& doc) { run(kScene, doc.dump()); });
    // Some replacements do no harm: the label is already "x", so putting "x" there leaves the
    // document as it was. Both counts above 0 show that the changes reached both outcomes.
    EXPECT_GT(built, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(Fuzz, HostileShapes) {
    std::string deep = R"({"objects": [)";
    // Each round opens an object and an array, so with the outer two the nesting reaches 2 + 2 *
    // 300 = 602 levels.
    for (int i = 0; i < 300; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "]}";
    }
    deep += "]}";
    // Besides the deep scene these are a byte order mark before valid JSON, a byte that UTF-8 does
    // not allow, a character cut off after its first byte, an empty file, brackets that are not
    // closed, and a name containing the slash that also separates the parts of a path.
    for (const std::string& text :
         {deep, std::string("\xef\xbb\xbf{\"objects\": []}"), std::string("{\"objects\": [\xff]}"),
          std::string("{\"objects\": [{\"name\": \"\xc3\"}]}"), std::string(""),
          std::string(1000, '['),
          std::string("{\"objects\": [{\"name\": \"a/b\"}, "
                      "{\"name\": \"x\", \"components\": {\"TestFields\": "
                      "{\"target\": \"/a/b\"}}}]}")}) {
        // Whether each one builds is left open. What counts is that run returns and that a refusal
        // carries a message.
        run(text);
    }
    SUCCEED();
}

} // namespace
