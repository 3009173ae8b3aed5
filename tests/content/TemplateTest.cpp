/*
 * Builds objects from template files in two ways, as instances inside a scene file and as copies
 * spawned at run time, and checks that both are complete and independent. Most checks compare
 * pointers: a path written in a template must lead to an object of the same copy, not to one of
 * another instance. The tests also cover overrides, added components and children, the order of
 * hooks during a spawn, and templates built from other templates. The fixture leaves the loader
 * uninstalled, so tests call it directly and pass what it finds to the engine.
 */
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "tests/content/ContentTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace content_test;
using platform::GameObject;

// A crowd member: root with a body and a head; the root's fields point inside the template.
constexpr const char* kCrowd = R"({
  "tag": "Enemy", "layer": 12, "rotation": [0, 45, 0],
  "components": {
    "TestFields": {"speed": 3, "count": 1, "target": "Body/Head", "marker": ".",
                   "targets": ["Body", "Body/Head/.."], "spawn": "Crowd"},
    "TestMarker": {"id": 1}},
  "children": [
    {"name": "Body", "position": [0, 1, 0], "children": [
      {"name": "Head", "components": {"TestMarker": {"id": 2}}}]}]
})";

class Templates : public ::testing::Test {
protected:
    // The template is written before a test first asks the loader for it; tests add further files
    // of their own.
    void SetUp() override { content.write("templates/Crowd.json", kCrowd); }

    TempContent content;
    platform::Engine engine;
    platform::ContentLoader loader{content.root()};
};

// The instance changes Crowd at three levels: keys beside "template" act on the root, "overrides"
// reaches inner objects by path from the root, and "children" adds new objects. Component fields
// merge one by one, so giving count and marker leaves speed alone.
TEST_F(Templates, InstanceWithOverrides) {
    content.write("scenes/Level.json", R"({"objects": [
      {"name": "Holder", "children": [
        {"template": "Crowd", "name": "Crowd A", "position": [5, 0, 0],
         "overrides": {
           "Body/Head": {"tag": "Head", "TestMarker": {"id": 9}},
           "Body": {"active": false, "components": {"TestHooks": {"id": "body"}}}},
         "components": {"TestFields": {"count": 2, "marker": "Body/Head"},
                        "TestHooks": {"id": "root"}},
         "children": [{"name": "Extra"}]}]},
      {"template": "Crowd"},
      {"name": "Watcher", "components": {"TestFields": {"target": "/Holder/Crowd A/Body/Head"}}}
    ]})");
    platform::Status built = loader.buildScene("scenes/Level.json", engine.activeScene());
    ASSERT_TRUE(built) << built.message();
    platform::Scene& scene = engine.activeScene();

    // Scene paths start at a root object, whereas Find on an object starts below that object, as
    // with Body/Head further down.
    GameObject* a = scene.Find("Holder/Crowd A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Enemy");
    EXPECT_EQ(a->layer(), 12);
    EXPECT_EQ(a->localPosition(), glm::vec3(5, 0, 0));
    EXPECT_NEAR(a->localEulerAngles().y, 45.f, 1e-3f); // the template's own rotation stays
    GameObject* head = a->Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->tag(), "Head");
    EXPECT_EQ(head->GetComponent<TestMarker>()->id, 9);
    EXPECT_FALSE(a->Find("Body")->activeSelf());
    EXPECT_NE(a->Find("Body")->GetComponent<TestHooks>(), nullptr);
    ASSERT_EQ(a->childCount(), 2u);
    EXPECT_EQ(a->child(1)->name(), "Extra"); // added children follow the template's own

    // Overridden fields change; the others keep the template's values.
    auto* f = a->GetComponent<TestFields>();
    EXPECT_EQ(f->count, 2);
    EXPECT_FLOAT_EQ(f->speed, 3.f);
    // The template's path "Body/Head" was resolved inside this instance, so it gives the same
    // object that the scene path reaches.
    EXPECT_EQ(f->target.get(), head);
    EXPECT_EQ(f->marker.get(), head->GetComponent<TestMarker>());
    // The second path goes down to Head and back up with "..", so both entries end at Body.
    EXPECT_EQ(f->targets[0].get(), a->Find("Body"));
    EXPECT_EQ(f->targets[1].get(), a->Find("Body"));
    // TestFields and TestMarker come from the template and TestHooks from the instance, which
    // places the added component last, at index 2.
    ASSERT_EQ(a->components().size(), 3u);
    EXPECT_NE(dynamic_cast<TestHooks*>(a->components()[2].get()), nullptr);

    // A second instance is untouched by the first one's overrides and points at its own objects.
    GameObject* b = scene.Find("Crowd");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<TestFields>()->count, 1);
    EXPECT_EQ(b->GetComponent<TestFields>()->target.get(), b->Find("Body/Head"));
    EXPECT_EQ(b->Find("Body/Head")->GetComponent<TestMarker>()->id, 2);
    EXPECT_EQ(b->GetComponent<TestFields>()->marker.get(), b->GetComponent<TestMarker>());

    // A path with a leading slash starts at the top of the scene and can reach into a template
    // instance from outside it.
    EXPECT_EQ(scene.Find("Watcher")->GetComponent<TestFields>()->target.get(), head);
}

// Spawning needs no scene entry for the template: the handle from findTemplate is enough, and it
// can be used repeatedly. Position and rotation come from the call, while the tag, fields and
// children come from the template.
TEST_F(Templates, SpawnedCopiesAreWholeAndIndependent) {
    platform::Result<platform::ObjectTemplate> found = loader.findTemplate("Crowd");
    ASSERT_TRUE(found) << found.message();
    platform::ObjectTemplate crowd = found.value();
    ASSERT_TRUE(static_cast<bool>(crowd));
    content.write("scenes/Host.json", R"({"objects": [{"name": "Host"}]})");
    ASSERT_TRUE(loader.buildScene("scenes/Host.json", engine.activeScene()));
    GameObject* host = engine.activeScene().Find("Host");

    GameObject* one = engine.Instantiate(crowd, glm::vec3(1, 2, 3));
    GameObject* two = engine.Instantiate(crowd, glm::vec3(-4, 0, 0));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->parent(), nullptr);
    // Host, one and two: without a parent argument a copy becomes a root of the active scene.
    EXPECT_EQ(engine.activeScene().roots().size(), 3u);
    EXPECT_EQ(one->position(), glm::vec3(1, 2, 3));
    // A quaternion and its negation are the same turn, hence the absolute value. The template's 45
    // degrees about y would give w = cos(22.5) = 0.924 and fail here.
    EXPECT_NEAR(glm::abs(one->rotation().w), 1.f, 1e-6f); // no rotation unless given
    EXPECT_TRUE(one->activeInHierarchy());
    EXPECT_EQ(one->tag(), "Enemy");
    // Body sits at (0, 1, 0) under the root, so its world position is (1, 2, 3) + (0, 1, 0) = (1,
    // 3, 3).
    EXPECT_EQ(one->Find("Body")->position(), glm::vec3(1, 3, 3));

    auto* f = one->GetComponent<TestFields>();
    EXPECT_FLOAT_EQ(f->speed, 3.f);
    EXPECT_EQ(f->target.get(), one->Find("Body/Head"));
    EXPECT_EQ(f->marker.get(), one->GetComponent<TestMarker>());
    EXPECT_EQ(two->GetComponent<TestFields>()->target.get(), two->Find("Body/Head"));
    // Without this check the two target checks above would also pass if both copies shared one
    // Head.
    EXPECT_NE(one->Find("Body/Head"), two->Find("Body/Head"));

    // The template names itself: a copy can spawn further copies.
    GameObject* three = engine.Instantiate(f->spawn, glm::vec3(0), glm::quat(0, 0, 1, 0), host);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->parent(), host);
    EXPECT_EQ(three->GetComponent<TestFields>()->target.get(), three->Find("Body/Head"));
}

TEST_F(Templates, SpawnRunsHooksInsideTheCall) {
    content.write("templates/Noisy.json", R"({"components": {"TestHooks": {"id": "root"}},
        "children": [{"name": "Kid", "components": {"TestHooks": {"id": "kid"}}}]})");
    platform::Result<platform::ObjectTemplate> found = loader.findTemplate("Noisy");
    ASSERT_TRUE(found) << found.message();
    platform::ObjectTemplate noisy = found.value();
    // The capture starts just before the spawn and is read without an engine step, so these lines
    // can only come from inside Instantiate. Start is absent for the same reason.
    platform::LogCapture log;
    engine.Instantiate(noisy, glm::vec3(0));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Awake root", "OnEnable root", "Awake kid",
                                                     "OnEnable kid"}));
}

TEST_F(Templates, VariantsAndNestedInstances) {
    // A template built on another one, and a template holding instances of another.
    content.write("templates/BigCrowd.json", R"({"template": "Crowd", "scale": [3, 3, 3],
        "overrides": {"Body/Head": {"TestMarker": {"id": 7}}}})");
    // The root's own paths go through the names given to the nested instances, so First and Second
    // must be in place before target and marker are resolved.
    content.write("templates/Group.json", R"({"children": [
        {"template": "BigCrowd", "name": "First"}, {"template": "Crowd", "name": "Second"}],
        "components": {"TestFields": {"target": "Second/Body", "marker": "First/Body/Head"}}})");
    platform::Result<platform::ObjectTemplate> found = loader.findTemplate("Group");
    ASSERT_TRUE(found) << found.message();
    platform::ObjectTemplate group = found.value();
    GameObject* g = engine.Instantiate(group, glm::vec3(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Group"); // a template's root is named after its file by default
    GameObject* first = g->Find("First");
    ASSERT_NE(first, nullptr);
    // The variant's scale applies to its root without being repeated in Group.
    EXPECT_EQ(first->localScale(), glm::vec3(3));
    EXPECT_EQ(first->Find("Body/Head")->GetComponent<TestMarker>()->id, 7);
    // First's target comes from Crowd, two templates down, and still resolves from First's own
    // root and not from Group's.
    EXPECT_EQ(first->GetComponent<TestFields>()->target.get(), first->Find("Body/Head"));
    auto* f = g->GetComponent<TestFields>();
    EXPECT_EQ(f->target.get(), g->Find("Second/Body"));
    EXPECT_EQ(f->marker.get(), first->Find("Body/Head")->GetComponent<TestMarker>());
}

} // namespace
