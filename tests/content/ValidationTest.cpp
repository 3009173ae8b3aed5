/*
 * Feeds faulty content files to the loader and the asset library and compares the complete list of
 * fault lines, then checks that valid values at the limits get through. Scene cases sit in one
 * table; each is written over the same scene file and checked by a fresh loader against shared
 * templates and assets. Build lists and asset files have tests of their own. The last test reads
 * no content: it creates each registered component and checks its default values against the
 * ranges declared for its fields. Fault texts are matched word for word, so rewording a message
 * means changing the tables here too.
 */
#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace content_test;
using Lines = std::vector<std::string>;

// One faulty scene and the complete report it must produce. The text and label are plain pointers,
// which is enough because the table fills them with string literals.
struct BadCase {
    const char* what;
    const char* scene; // the text of scenes/Bad.json
    // Compared as a whole and in order, so a missing, extra or moved fault fails the case.
    Lines expected;
};

// Shared by every case: a good template, a bad one, one that contains itself, and an asset.
void writeSupport(const TempContent& content) {
    // Beep makes testclip a known kind with one known name, so a case naming Boop fails on the
    // name and not on the kind.
    content.write("assets/clips.json",
                  R"({"kind": "testclip", "assets": {"Beep": {"length": 1}}})");
    // The override case relies on this shape: Body and Body/Head can be reached by path, while
    // Body/Nope cannot.
    content.write("templates/Crowd.json", R"({"components": {"TestMarker": {}},
        "children": [{"name": "Body", "children": [{"name": "Head",
          "components": {"TestMarker": {"id": 2}}}]}]})");
    // Two faults of different sorts: count has the wrong type, and the path in target starts with
    // a slash, which a template may not use because it reaches only its own objects.
    content.write("templates/Broken.json",
                  R"({"components": {"TestFields": {"count": "many", "target": "/Canvas"}}})");
    // The only child is an instance of the same template, so expanding it without a check would
    // never end.
    content.write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
}

// The tint and shade cases share this text. It names the limits both break: "#12345" has five
// digits where six or eight are needed, and 2 lies outside 0..1.
const std::string kColor = "a colour: an array of 3 or 4 numbers in 0..1, or a \"#rrggbb\" or "
                           "\"#rrggbbaa\" string";

// Positions in the syntax and duplicate key cases count characters of the raw text, so reindenting
// those literals changes the expected columns: 2:14 is a key after 13 spaces. Integers must be
// written as integers, so 1.0 is refused, and 3000000000 is refused because it exceeds the int
// maximum of 2147483647. Relative paths start at the object holding the component: for A/B, ".."
// is A and "../.." leaves the scene. Objects without a usable name are reported by index, such as
// [3].
std::vector<BadCase> cases() {
    return {
        {"unknown component",
         R"({"objects": [{"name": "A", "components": {"NoSuchThing": {}, "TestMarkr": {}}}]})",
         {"scenes/Bad.json:A: unknown component \"NoSuchThing\"",
          "scenes/Bad.json:A: unknown component \"TestMarkr\" (did you mean \"TestMarker\"?)"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"sped": 1, "xyzzy": 2}}}]})",
         {"scenes/Bad.json:A: TestFields.sped: no such field (did you mean \"speed\"?)",
          "scenes/Bad.json:A: TestFields.xyzzy: no such field"}},
        {"int takes no fraction",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"count": 2.5}}}]})",
         {"scenes/Bad.json:A: TestFields.count: an integer, not 2.5"}},
        {"int takes no string, enums are ints",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"count": "3", "mood": 1.0}}}]})",
         {"scenes/Bad.json:A: TestFields.count: an integer, not \"3\"",
          "scenes/Bad.json:A: TestFields.mood: an integer, not 1.0"}},
        {"int out of range",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"count": 3000000000}}}]})",
         {"scenes/Bad.json:A: TestFields.count: an integer, not 3000000000"}},
        {"bool, number, string",
         R"({"objects": [{"name": "A", "components": {"TestFields":
             {"flag": 1, "speed": "fast", "label": 5}}}]})",
         {"scenes/Bad.json:A: TestFields.flag: a boolean, not 1",
          "scenes/Bad.json:A: TestFields.speed: a number, not \"fast\"",
          "scenes/Bad.json:A: TestFields.label: a string, not 5"}},
        {"vectors and rotations",
         R"({"objects": [{"name": "A", "components": {"TestFields":
             {"v2": [1, 2, 3], "v3": [1, "2", 3], "v4": {}, "turn": [0, 0, 0, 0]}}}]})",
         {"scenes/Bad.json:A: TestFields.v2: an array of 2 numbers, not [1,2,3]",
          "scenes/Bad.json:A: TestFields.v3: an array of 3 numbers, not [1,\"2\",3]",
          "scenes/Bad.json:A: TestFields.v4: an array of 4 numbers, not {}",
          "scenes/Bad.json:A: TestFields.turn: an array of 3 Euler angles in degrees or 4 "
          "quaternion numbers (x, y, z, w), not [0,0,0,0]"}},
        {"colours",
         R"({"objects": [{"name": "A", "components": {"TestFields":
             {"tint": "#12345", "shade": [2, 0, 0]}}}]})",
         {"scenes/Bad.json:A: TestFields.tint: " + kColor + ", not \"#12345\"",
          "scenes/Bad.json:A: TestFields.shade: " + kColor + ", not [2,0,0]"}},
        {"dangling references",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": {"TestFields":
             {"target": "/A/C", "targets": ["/A", "B", "../..", 7]}}}]}]})",
         {"scenes/Bad.json:A/B: TestFields.target: a path to an object of the scene, not "
          "\"/A/C\" (no such object)",
          "scenes/Bad.json:A/B: TestFields.targets[1]: a path to an object of the scene, not "
          "\"B\" (no such object)",
          "scenes/Bad.json:A/B: TestFields.targets[2]: a path to an object of the scene, not "
          "\"../..\" (goes above the top level)",
          "scenes/Bad.json:A/B: TestFields.targets[3]: a path to an object of the scene, not 7"}},
        {"component missing on the target",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"marker": "/B"}}},
                          {"name": "B", "components": {"TestFields": {}}}]})",
         {"scenes/Bad.json:A: TestFields.marker: a path to an object with TestMarker, not "
          "\"/B\" (it has no TestMarker)"}},
        {"missing template and asset",
         R"({"objects": [{"name": "A", "components": {"TestFields":
             {"spawn": "Nope", "clip": "Boop", "clips": [true]}}}]})",
         {"scenes/Bad.json:A: TestFields.spawn: the name of a template, not \"Nope\" (no such "
          "template)",
          "scenes/Bad.json:A: TestFields.clip: the name of an asset of kind testclip, not "
          "\"Boop\" (no such asset)",
          "scenes/Bad.json:A: TestFields.clips[0]: the name of an asset of kind testclip, not "
          "true"}},
        {"template field naming a bad template",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"spawn": "Broken"}}}]})",
         {"templates/Broken.json:Broken: TestFields.count: an integer, not \"many\"",
          "templates/Broken.json:Broken: TestFields.target: a path to an object of the "
          "template, not \"/Canvas\" (a template reaches only its own objects, by paths from "
          "its root)",
          "scenes/Bad.json:A: TestFields.spawn: the name of a template, not \"Broken\" (it has "
          "faults)"}},
        {"instances of missing, bad and looping templates",
         R"({"objects": [{"template": "Nope"}, {"template": "Broken", "name": "B"},
                          {"template": "Loop"}, {"template": 3, "name": "D"}]})",
         {"scenes/Bad.json:Nope: unknown template \"Nope\"",
          "templates/Broken.json:Broken: TestFields.count: an integer, not \"many\"",
          "templates/Broken.json:Broken: TestFields.target: a path to an object of the "
          "template, not \"/Canvas\" (a template reaches only its own objects, by paths from "
          "its root)",
          "scenes/Bad.json:B: template \"Broken\" has faults",
          "templates/Loop.json:Loop/Loop: template \"Loop\" contains itself",
          "scenes/Bad.json:Loop: template \"Loop\" has faults",
          "scenes/Bad.json:D: template: the name of a template, not 3"}},
        {"overrides",
         R"({"objects": [{"template": "Crowd", "overrides": {
             "Body/Nope": {"active": false},
             "Body/Head": {"TestMarker": {"id": "x"}, "layer": 40},
             "Body": {"NoSuchThing": {}, "children": [{"name": "New", "rotation": "up"}]}}},
           {"name": "Plain", "overrides": {}}]})",
         {"scenes/Bad.json:Crowd: overrides: \"Body/Nope\" names no object of the template",
          "scenes/Bad.json:Crowd/Body/Head: layer: an integer in 0..31, not 40",
          "scenes/Bad.json:Crowd/Body: unknown component \"NoSuchThing\"",
          "scenes/Bad.json:Crowd/Body/New: rotation: an array of 3 Euler angles in degrees or 4 "
          "quaternion numbers (x, y, z, w), not \"up\"",
          "scenes/Bad.json:Plain: overrides: only a template instance has overrides",
          "scenes/Bad.json:Crowd/Body/Head: TestMarker.id: an integer, not \"x\""}},
        {"object structure",
         R"({"objects": [{"tag": "X"}, 5, {"name": "A", "positon": [0, 0, 0], "layer": -1,
             "active": "yes", "scale": [1, 1], "components": [], "children": {}},
             {"name": 7, "components": {"TestFields": 3, "TestMarker": {"enabled": 0}}}]})",
         {"scenes/Bad.json:[0]: an object needs a \"name\"",
          "scenes/Bad.json:[1]: an object was expected, not 5",
          "scenes/Bad.json:A: unknown key \"positon\" (did you mean \"position\"?)",
          "scenes/Bad.json:A: layer: an integer in 0..31, not -1",
          "scenes/Bad.json:A: active: a boolean, not \"yes\"",
          "scenes/Bad.json:A: scale: an array of 3 numbers, not [1,1]",
          "scenes/Bad.json:A: components: an object of components by type name, not []",
          "scenes/Bad.json:A: children: an array of objects, not {}",
          "scenes/Bad.json:[3]: name: a string, not 7",
          "scenes/Bad.json:[3]: TestFields: an object of fields by name, not 3",
          "scenes/Bad.json:[3]: TestMarker.enabled: a boolean, not 0"}},
        {"numbers outside their field's range",
         R"({"objects": [{"name": "A", "components": {"TestRanges": {"lives": -1, "speed": 0,
             "fill": 1.5, "size": [1, -0.5, 1], "counts": [0, 2, -3], "offsets": [[1, 2]]}}}]})",
         {"scenes/Bad.json:A: TestRanges.lives: an integer (0 or more), not -1",
          "scenes/Bad.json:A: TestRanges.speed: a number (above 0), not 0",
          "scenes/Bad.json:A: TestRanges.fill: a number (0 to 1), not 1.5",
          "scenes/Bad.json:A: TestRanges.size: an array of 3 numbers (each 0 or more), not "
          "[1,-0.5,1]",
          "scenes/Bad.json:A: TestRanges.counts[2]: an integer (0 or more), not -3",
          "scenes/Bad.json:A: TestRanges.offsets[0]: an array of 2 numbers (each at most 1), not "
          "[1,2]"}},
        {"file shape",
         R"([{"name": "A"}])",
         {"scenes/Bad.json: a scene file holds {\"objects\": [...]}"}},
        {"unknown top-level key",
         R"({"objects": [], "lights": []})",
         {"scenes/Bad.json: unknown key \"lights\""}},
        {"JSON syntax",
         "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         {"scenes/Bad.json:2:16: syntax error while parsing object key - unexpected '}'; "
          "expected string literal"}},
        {"duplicate keys",
         R"({"objects": [{"name": "A", "components": {"TestFields": {"count": 1},
             "TestFields": {"speed": 2, "speed": 3}}}], "objects": []})",
         {"scenes/Bad.json:2:14: duplicate key \"TestFields\" in /objects/0/components; only "
          "the last counts",
          "scenes/Bad.json:2:41: duplicate key \"speed\" in /objects/0/components/TestFields; "
          "only the last counts",
          "scenes/Bad.json:2:57: duplicate key \"objects\" in /; only the last counts"}},
        {"truncated file",
         "{\"objects\": [\n  {\"name\": \"A\"",
         {"scenes/Bad.json:2:15: syntax error while parsing object - unexpected end of input; "
          "expected '}'"}},
    };
}

// Faults are collected, not stopped at the first, and mostly follow the order of the file.
// Component field values are read after the object tree has been walked, which is why the
// overrides case lists TestMarker.id last although it stands before the fault in Body. The faults
// of a broken template come just before the line of the object that uses it.
TEST(ContentValidation, EveryFaultIsReportedExactly) {
    TempContent content;
    // The support files are written once; only scenes/Bad.json changes from case to case.
    writeSupport(content);
    for (const auto& c : cases()) {
        // Puts the case's label into each failure message, since the file name is the same for all
        // of them.
        SCOPED_TRACE(c.what);
        content.write("scenes/Bad.json", c.scene);
        // A loader of its own keeps what one case has read out of the next. Two cases use Broken,
        // and both expect its faults in full.
        platform::ContentLoader loader(content.root());
        EXPECT_EQ(loader.checkScene("scenes/Bad.json").lines(), c.expected);
    }
}

TEST(ContentValidation, MissingSceneFileAndBadBuildList) {
    TempContent content;
    // The folder is still empty here, so the missing scene is reported as a fault line like any
    // other.
    platform::ContentLoader loader(content.root());
    EXPECT_EQ(loader.checkScene("scenes/Gone.json").lines(),
              Lines{"scenes/Gone.json: no such file"});

    struct Case {
        const char* text;
        Lines expected;
    };
    // Gives the third build list one valid entry. Index 0 then yields no fault, and the reported
    // positions start at scenes[1].
    content.write("scenes/A.json", R"({"objects": []})");
    // The temporary vector lives until the loop ends, so c stays valid. A misspelled key gives two
    // faults, the unknown key and the missing "scenes" list. Paths that climb out of the folder or
    // start at the file system root are refused for their form, while scenes/B.json has a good
    // form and fails because it does not exist.
    for (const auto& c : std::vector<Case>{
             {R"({"scene": []})",
              {"build.json: unknown key \"scene\"",
               "build.json: build.json holds {\"scenes\": [\"scenes/Start.json\", ...]}"}},
             {R"({"scenes": []})",
              {"build.json: scenes: lists no scene; build index 0 is the start scene"}},
             {R"({"scenes": ["scenes/A.json", 3, "../etc/passwd", "/etc/passwd",
                   "scenes/B.json"]})",
              {"build.json:scenes[1]: a path to a scene file inside the content folder, not 3",
               "build.json:scenes[2]: a path to a scene file inside the content folder, not "
               "\"../etc/passwd\"",
               "build.json:scenes[3]: a path to a scene file inside the content folder, not "
               "\"/etc/passwd\"",
               "build.json:scenes[4]: no such file \"scenes/B.json\""}},
         }) {
        SCOPED_TRACE(c.text);
        content.write("build.json", c.text);
        // Reads build.json straight from the folder, with no loader object or engine involved.
        platform::Result<platform::BuildList> list =
            platform::ContentLoader::loadBuildList(content.root());
        EXPECT_FALSE(list);
        platform::FaultList faults;
        // The result carries its faults as a status; appending that to a list gives separate lines
        // to compare.
        faults.append(list.status());
        EXPECT_EQ(faults.lines(), c.expected);
    }
}

TEST(ContentValidation, AssetFileFaults) {
    TempContent content;
    // Six entries, of which only Ok is valid. Wav and Out fail in different ways: the first is a
    // well-formed path to a file that does not exist, the second is refused for leaving the asset
    // folder.
    content.write("assets/a.json", R"({"kind": "testclip", "assets": {
        "Beep": {"length": "long"}, "Ok": {"length": 1}, "Wav": {"file": "missing.wav"},
        "Out": {"file": "../a.json"}, "Odd": {"colour": 1}, "Flat": 3}})");
    // Ok is valid by itself and fails only because a.json already has a testclip of that name.
    content.write("assets/b.json", R"({"kind": "testclip", "assets": {"Ok": {}}})");
    content.write("assets/c.json", R"({"kind": "shader", "assets": {}})");
    content.write("assets/d.json", R"({"assets": {}})");
    const auto& files = platform::AssetLibrary::instance().load(content.root());
    // The indexes below rely on one result per file, in name order from a to d. It is an assertion
    // that ends the test, because indexing a shorter list would be undefined.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].file, "assets/a.json");
    // Counts only accepted entries: Ok, out of six. A faulty entry does not make the library drop
    // its neighbours.
    EXPECT_EQ(files[0].assets, 1u);
    EXPECT_EQ(files[0].faults.lines(),
              (Lines{"assets/a.json:Beep: testclip.length: a number, not \"long\"",
                     "assets/a.json:Wav: testclip.file: a file inside the asset folder, not "
                     "\"missing.wav\" (no such file)",
                     "assets/a.json:Out: testclip.file: a file inside the asset folder, as a "
                     "relative path, not \"../a.json\"",
                     "assets/a.json:Odd: testclip.colour: no such property",
                     "assets/a.json:Flat: an object was expected, not 3"}));
    EXPECT_EQ(files[1].faults.lines(),
              Lines{"assets/b.json:Ok: a testclip asset of this name is already in assets/a.json"});
    EXPECT_EQ(files[2].faults.lines(), Lines{"assets/c.json: unknown asset kind \"shader\""});
    EXPECT_EQ(files[3].faults.lines(),
              Lines{"assets/d.json: an asset file holds {\"kind\": \"<kind>\", \"assets\": "
                    "{\"<name>\": {...}}}"});
    // The lookup takes the content root as well as the kind and name. Ok stays available despite
    // the clash in b.json, and Beep, which had a fault, cannot be found.
    EXPECT_NE(platform::AssetLibrary::instance().find(content.root(), "testclip", "Ok"), nullptr);
    EXPECT_EQ(platform::AssetLibrary::instance().find(content.root(), "testclip", "Beep"), nullptr);
}

// The ends of a range are values like any other.
TEST(ContentValidation, NumbersAtTheEndsOfTheirRangeLoad) {
    TempContent content;
    // Each number sits at or next to a limit. Zero is allowed for lives, size and counts, but
    // speed must be above 0, so it takes 1e-30, tiny yet still representable as a float. Offsets
    // have only an upper limit of 1, so -1e30 passes.
    content.write("scenes/Edge.json",
                  R"({"objects": [{"name": "A", "components": {"TestRanges": {"lives": 0,
                      "speed": 1e-30, "fill": 1, "size": [0, 0, 0], "counts": [0],
                      "offsets": [[1, -1e30]]}}}]})");
    platform::Engine engine;
    // The loader is a temporary that is gone after this statement, so the checks below read
    // objects that have outlived it.
    platform::Status built = platform::ContentLoader(content.root())
                                 .buildScene("scenes/Edge.json", engine.activeScene());
    ASSERT_TRUE(built) << built.message();
    auto* r = engine.activeScene().Find("A")->GetComponent<TestRanges>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->lives, 0);
    EXPECT_FLOAT_EQ(r->fill, 1.f);
    EXPECT_EQ(r->size, glm::vec3(0.f));
    // Compares both components, so a loader that clamped the large negative number would fail
    // here.
    EXPECT_EQ(r->offsets, (std::vector<glm::vec2>{{1.f, -1e30f}}));
}

// A range that refuses a component's own default refuses a value the game uses.
TEST(ContentValidation, EveryComponentsDefaultsLieInTheirRanges) {
    // Counts the fields that have a range, so that the test cannot pass by finding nothing to
    // check.
    std::size_t ranged = 0;
    for (const platform::TypeInfo* type : platform::TypeRegistry::instance().all()) {
        // A newly created component holds its defaults, as no content has been applied to it. The
        // addresses taken below point into it, so it has to live until its fields have been
        // checked.
        std::unique_ptr<platform::Component> c = type->create();
        for (const platform::FieldInfo& f : type->fields) {
            if (!f.range) {
                continue;
            }
            ++ranged;
            void* address = f.address(*c);
            // Addresses of the single values to test: the field itself, or each element when the
            // field is a list. A list that is empty by default adds none, so its range counts as
            // seen but nothing is compared.
            std::vector<void*> values;
            const platform::FieldType* t = &f.type;
            if (t->kind == platform::FieldKind::List) {
                for (std::size_t i = 0; i < t->size(address); ++i) {
                    values.push_back(t->at(address, i));
                }
                // From here on t describes one element, matching the addresses collected above.
                // The range still comes from the field, since it applies to each element.
                t = t->element.get();
            } else {
                values.push_back(address);
            }
            for (void* v : values) {
                std::vector<double> numbers;
                switch (t->kind) {
                case platform::FieldKind::Int:
                    numbers = {static_cast<double>(*static_cast<int*>(v))};
                    break;
                case platform::FieldKind::Float:
                    // Widening a float to double is exact, so the range sees the very value the
                    // component holds.
                    numbers = {*static_cast<float*>(v)};
                    break;
                case platform::FieldKind::Vec2:
                case platform::FieldKind::Vec3:
                case platform::FieldKind::Vec4: {
                    // The number of floats to read from the address. A count too high would read
                    // past the vector into whatever follows it.
                    const int n = t->kind == platform::FieldKind::Vec2   ? 2
                                  : t->kind == platform::FieldKind::Vec3 ? 3
                                                                         : 4;
                    for (int i = 0; i < n; ++i) {
                        // Relies on GLM keeping a vector's components as consecutive floats, x
                        // first.
                        numbers.push_back(static_cast<float*>(v)[i]);
                    }
                    break;
                }
                // A range on any other kind, a string or a list inside a list for instance, is
                // reported here. The failure does not end the test, and numbers stays empty, so
                // the loop below has nothing to do.
                default:
                    ADD_FAILURE() << type->name << "." << f.name << " has a range but no numbers";
                }
                // A vector passes only if each of its components lies in the range: a default of
                // (1, -0.5, 1) under "0 or more" would fail once, for -0.5.
                for (double n : numbers) {
                    EXPECT_TRUE(f.range->contains(n))
                        << type->name << "." << f.name << " defaults to " << n;
                }
            }
        }
    }
    EXPECT_GT(ranged, 0u);
}

} // namespace
