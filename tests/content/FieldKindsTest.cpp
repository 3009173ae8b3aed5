/*
 * Builds small scenes from JSON and checks that each value arrives in the live objects. The first
 * test sets the reflected fields of TestFields, from plain numbers to references, templates,
 * assets and lists of them. The second covers the properties of the object itself and what remains
 * when content leaves them out. Both write files to a TempContent, let a ContentLoader build into
 * the engine's active scene, and then look objects up by name.
 */
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace content_test;
using platform::Color;

TEST(ContentFields, EveryKindIsSetFromJson) {
    TempContent content;
    content.write("assets/clips.json", R"({"kind": "testclip", "assets": {
        "Beep": {"length": 0.25, "file": "sounds/beep.wav"},
        "Boop": {"length": 1}}})");
    // The contents don't matter, since the test clip keeps just the path. The entry says
    // sounds/beep.wav and the file lies under assets, so the path is taken relative to that
    // folder.
    content.write("assets/sounds/beep.wav", "RIFF");
    content.write("templates/Crowd.json", R"({"components": {"TestMarker": {"id": 1}}})");
    // Holder comes first and refers to Other and Special further down, so its references can be
    // resolved only once those objects exist. Child is reached by a path through its parent.
    content.write("scenes/Fields.json", R"({"objects": [
      {"name": "Holder", "components": {"TestFields": {
        "flag": true, "count": -7, "mood": 2, "speed": 2.5, "label": "hi",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "turn": [0, 90, 0], "spin": [0, 0, 1, 1],
        "tint": "#ff800080", "shade": [0.5, 0.25, 1],
        "target": "/Other/Child", "marker": "/Other", "spawn": "Crowd", "clip": "Beep",
        "counts": [3, 1, 2], "labels": ["a", "b"], "tints": ["#000000", [1, 1, 1, 0]],
        "targets": ["/Other", null, "/Other/Child"], "markers": ["/Other", "/Special"],
        "spawns": ["Crowd", null], "clips": ["Boop", "Beep"]}}},
      {"name": "Other", "components": {"TestMarker": {"id": 5}}, "children": [{"name": "Child"}]},
      {"name": "Special", "components": {"TestSpecialMarker": {"id": 6}}}
    ]})");

    platform::Engine engine;
    platform::ContentLoader loader(content.root());
    platform::Status built = loader.buildScene("scenes/Fields.json", engine.activeScene());
    // Stops the test when the build fails, because the lookups below use what Find returns without
    // checking it.
    ASSERT_TRUE(built) << built.message();

    platform::Scene& scene = engine.activeScene();
    auto* f = scene.Find("Holder")->GetComponent<TestFields>();
    ASSERT_NE(f, nullptr);
    platform::GameObject* other = scene.Find("Other");
    platform::GameObject* child = scene.Find("Other/Child");
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, -7);
    EXPECT_EQ(f->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->label, "hi");
    EXPECT_EQ(f->v2, glm::vec2(1, 2));
    EXPECT_EQ(f->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(f->v4, glm::vec4(1, 2, 3, 4));
    glm::vec3 right = f->turn * glm::vec3(0, 0, 1); // yaw 90: forward turns into right
    EXPECT_NEAR(right.x, 1.f, 1e-5f);
    EXPECT_NEAR(right.z, 0.f, 1e-5f);
    // The four numbers 0, 0, 1, 1 have length sqrt(2), so z and w each become 1 / sqrt(2), about
    // 0.707. A rotation of three numbers, like turn, is read as angles in degrees instead.
    EXPECT_NEAR(f->spin.z, std::sqrt(0.5f), 1e-6f); // normalised x, y, z, w
    EXPECT_NEAR(f->spin.w, std::sqrt(0.5f), 1e-6f);
    // The digits are red, green, blue and alpha: ff is 1, 80 is 128/255 and 00 is 0. The shade
    // below has just three numbers and gets an alpha of 1.
    EXPECT_EQ(f->tint, Color(1.f, 128 / 255.f, 0.f, 128 / 255.f));
    EXPECT_EQ(f->shade, Color(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_EQ(f->target.get(), child);
    EXPECT_EQ(f->marker.get(), other->GetComponent<TestMarker>());
    EXPECT_EQ(f->spawn.name(), "Crowd");
    EXPECT_TRUE(static_cast<bool>(f->spawn));
    ASSERT_NE(f->clip, nullptr);
    EXPECT_EQ(f->clip->name(), "Beep");
    EXPECT_FLOAT_EQ(f->clip->length, 0.25f);
    EXPECT_EQ(f->clip->file, content.root() / "assets/sounds/beep.wav");
    EXPECT_EQ(f->counts, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(f->labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f->tints, (std::vector<Color>{Color(0, 0, 0, 1), Color(1, 1, 1, 0)}));
    ASSERT_EQ(f->targets.size(), 3u);
    EXPECT_EQ(f->targets[0].get(), other);
    // A null keeps its place in the list, so the size is still 3 and Child stays at index 2.
    EXPECT_EQ(f->targets[1].get(), nullptr);
    EXPECT_EQ(f->targets[2].get(), child);
    ASSERT_EQ(f->markers.size(), 2u);
    EXPECT_EQ(f->markers[0]->id, 5);
    EXPECT_EQ(f->markers[1]->id, 6); // a derived class fits a reference to its base
    ASSERT_EQ(f->spawns.size(), 2u);
    EXPECT_TRUE(static_cast<bool>(f->spawns[0]));
    // In a list of templates, null gives an empty one that tests false.
    EXPECT_FALSE(static_cast<bool>(f->spawns[1]));
    ASSERT_EQ(f->clips.size(), 2u);
    EXPECT_EQ(f->clips[0]->name(), "Boop");
    EXPECT_EQ(f->clips[1], f->clip); // assets are loaded once
}

TEST(ContentFields, ObjectPropertiesAndDefaults) {
    TempContent content;
    content.write("scenes/Props.json", R"({"objects": [
      {"name": "Set", "tag": "Player", "layer": 12, "active": false,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": {"TestFields": {"enabled": false}}},
      {"name": "Plain", "components": {"TestFields": {}}}
    ]})");
    platform::Engine engine;
    // The loader is a temporary that is gone after this statement, so the checks below also need
    // the scene to stand without it.
    platform::Status built = platform::ContentLoader(content.root())
                                 .buildScene("scenes/Props.json", engine.activeScene());
    ASSERT_TRUE(built) << built.message();
    // Set is inactive and Find still has to return it.
    platform::GameObject* set = engine.activeScene().Find("Set");
    EXPECT_EQ(set->tag(), "Player");
    EXPECT_EQ(set->layer(), 12);
    EXPECT_FALSE(set->activeSelf());
    EXPECT_EQ(set->localPosition(), glm::vec3(1, 2, 3));
    // Compared with a tolerance because the angle is read back from the stored rotation and may be
    // off by rounding.
    EXPECT_NEAR(set->localEulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(set->localScale(), glm::vec3(2));
    // enabled is not among the fields TestFields reflects, yet content sets it in the same place
    // as those.
    EXPECT_FALSE(set->GetComponent<TestFields>()->enabled());

    platform::GameObject* plain = engine.activeScene().Find("Plain");
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_TRUE(plain->activeInHierarchy());
    EXPECT_EQ(plain->localScale(), glm::vec3(1));
    auto* f = plain->GetComponent<TestFields>();
    EXPECT_TRUE(f->enabled());
    EXPECT_EQ(f->count, 0); // fields not named keep the class's defaults
    EXPECT_EQ(f->tint, Color::white());
}

} // namespace
