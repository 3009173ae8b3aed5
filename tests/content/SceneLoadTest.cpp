/*
 * Loads scenes through an engine with a content loader installed and reads the captured log to see
 * which hooks ran, and in what order. The fixture writes a good scene and a faulty one and
 * installs the loader; each test then loads by build index and inspects the active scene. Loading
 * runs Awake and OnEnable at once, while Start waits for the next step. A failed load must leave
 * the old scene as it was.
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
using Lines = std::vector<std::string>;

class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        content.write("templates/Pair.json", R"({"components": {"TestHooks": {"id": "pair"}},
            "children": [{"name": "Inner", "components": {"TestHooks": {"id": "inner"}}}]})");
        content.write("scenes/Start.json", R"({"objects": [
          {"name": "A", "components": {"TestHooks": {"id": "A"}, "TestHooks#2": {"id": "A2"}},
           "children": [{"name": "A1", "components": {"TestHooks": {"id": "A1"}}},
                        {"name": "Hidden", "active": false,
                         "components": {"TestHooks": {"id": "hidden"}}}]},
          {"template": "Pair"},
          {"name": "B", "components": {"TestHooks": {"id": "B"}}}]})");
        // C is valid and comes first, so a loader that built objects while still checking would
        // run C's hooks before it met D's fault.
        content.write("scenes/Bad.json", R"({"objects": [
          {"name": "C", "components": {"TestHooks": {"id": "C"}}},
          {"name": "D", "components": {"TestHooks": {"id": "D"}, "TestFields": {"count": 0.5}}}]})");
        content.buildList({"scenes/Start.json", "scenes/Bad.json"});
        // Installing comes after the files are written and succeeds although Bad.json has a fault;
        // that fault shows only when the scene is loaded.
        platform::Status installed = loader.install(engine);
        ASSERT_TRUE(installed) << installed.message();
    }

    TempContent content;
    platform::Engine engine;
    // Members are initialised in the order they are declared, so content has to stay above loader,
    // which takes its root.
    platform::ContentLoader loader{content.root()};
};

TEST_F(SceneLoad, HooksRunInFileOrder) {
    EXPECT_EQ(engine.buildList(), (Lines{"Start", "Bad"}));
    platform::LogCapture log;
    ASSERT_TRUE(engine.loadNow(0));
    EXPECT_EQ(engine.activeScene().name(), "Start");
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    // Each component gets Awake and OnEnable as a pair before the next one starts, and parents
    // come before children. Hidden is inactive, so none of its hooks appear.
    EXPECT_EQ(log.lines(), (Lines{"Awake A", "OnEnable A", "Awake A2", "OnEnable A2", "Awake A1",
                                  "OnEnable A1", "Awake pair", "OnEnable pair", "Awake inner",
                                  "OnEnable inner", "Awake B", "OnEnable B"}));
    log.clear();
    engine.step(1.f / 60.f);
    EXPECT_EQ(log.lines(),
              (Lines{"Start A", "Start A2", "Start A1", "Start pair", "Start inner", "Start B"}));
}

TEST_F(SceneLoad, BadSceneBuildsNothingAndTheOldSceneStays) {
    ASSERT_TRUE(engine.loadNow(0));
    // This step uses up the pending Start hooks, so the step further down can log nothing but the
    // load error.
    engine.step(1.f / 60.f);
    platform::Scene* before = &engine.activeScene();
    std::size_t objects = before->objectCount();

    platform::LogCapture log;
    const platform::Status loaded = engine.loadNow(1);
    const std::string& error = loaded.message();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, "scenes/Bad.json:D: TestFields.count: an integer, not 0.5");
    EXPECT_EQ(&engine.activeScene(), before);
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    EXPECT_EQ(engine.activeScene().objectCount(), objects);
    // No hook of the bad scene ran and none of the old scene's was disturbed.
    EXPECT_EQ(log.lines(), Lines{error});

    // Asked for during a frame, the same happens after the frame's removals.
    log.clear();
    // The request is accepted even though the scene is bad; the fault comes out in the log during
    // the step.
    EXPECT_TRUE(engine.requestLoad(1));
    engine.step(1.f / 60.f);
    EXPECT_EQ(&engine.activeScene(), before);
    EXPECT_EQ(log.lines(), Lines{error});
}

TEST_F(SceneLoad, ReloadingASceneBuildsItAfresh) {
    ASSERT_TRUE(engine.loadNow(0));
    platform::LogCapture log;
    ASSERT_TRUE(engine.loadNow(0));
    EXPECT_NE(engine.activeScene().Find("A"), nullptr);
    EXPECT_TRUE(log.contains("OnDestroy A"));
    EXPECT_TRUE(log.contains("Awake A"));
    // Two children, A1 and the inactive Hidden, show that the reload replaced A's subtree and did
    // not add to it.
    EXPECT_EQ(engine.activeScene().Find("A")->childCount(), 2u);
}

} // namespace
