/*
 * Covers scene changes: loading by build index, failed loads, objects that survive a change, and
 * what hooks may do while a scene or the engine closes. The fixture gives the engine a build list
 * and a callback that fills the scene for an index, then loads scene 0, so tests begin with one
 * object Z whose Start is still due. A load asked for outside a frame takes effect at once, one
 * asked for inside a frame at its end. Survivors live in a scene of their own, which is closed
 * after the active one.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ObjectTemplate.hpp"

namespace coretest {
namespace {

using platform::Ref;
using platform::Scene;
using GameObject = platform::GameObject;

class Scenes : public CoreFixture {
protected:
    Scenes() {
        engine.setBuildList({"Zero", "One"}, [this](int index, Scene& s, std::string& error) {
            // Fails only after an object and its probe have been made, so a failed load leaves a
            // half-filled scene behind whose probe must stay silent.
            if (failNext) {
                probeOn(s.CreateObject("Half"), "half");
                error = "One.json:Half: Thing.speed: a number";
                return false;
            }
            probeOn(s.CreateObject(index == 0 ? "Z" : "O"), index == 0 ? "z" : "o").traceSteps =
                false;
            return true;
        });
        EXPECT_TRUE(engine.loadNow(0));
        take();
    }
    bool failNext = false;
};

TEST_F(Scenes, LoadAskedForInsideAFrameWaitsForItsEnd) {
    CoreProbe& z = *scene().Find("Z")->GetComponent<CoreProbe>();
    // Starts at a value that is neither scene index, so a LateUpdate that did not run would be
    // noticed.
    int sceneSeenLate = -2;
    bool accepted = false;
    // Success here means only that the load was accepted; LateUpdate of the same frame still sees
    // scene 0.
    z.onUpdate = [&](CoreProbe&) { accepted = engine.loadNow(1).ok(); };
    z.onLateUpdate = [&](CoreProbe&) { sceneSeenLate = scene().buildIndex(); };
    engine.step(kFrame);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(sceneSeenLate, 0);
    EXPECT_EQ(scene().buildIndex(), 1);
    // The new scene wakes at the end of this frame, but its Start is left for the next one.
    EXPECT_EQ(take(), (Lines{"z:Start", "z:OnDisable", "z:OnDestroy", "o:Awake", "o:OnEnable"}));
}

TEST_F(Scenes, FailedLoadKeepsTheCurrentSceneAndWakesNothing) {
    platform::LogCapture log;
    failNext = true;
    const platform::Status loaded = engine.loadNow(1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.message(), "One.json:Half: Thing.speed: a number");
    EXPECT_FALSE(engine.requestLoad(5));
    EXPECT_FALSE(engine.loadNow(-1));
    // Each refusal is logged as well as returned, and a bad index is reported right away instead
    // of at the end of a frame.
    EXPECT_EQ(log.lines(), (Lines{"One.json:Half: Thing.speed: a number",
                                  "Scene with build index 5 is not in the build list",
                                  "Scene with build index -1 is not in the build list"}));
    EXPECT_EQ(scene().buildIndex(), 0);
    EXPECT_NE(scene().Find("Z"), nullptr);
    engine.step(kFrame);
    // No line from "half" appears, and Z goes on to get its Start as if nothing had been tried.
    EXPECT_EQ(take(), Lines{"z:Start"});
}

TEST_F(Scenes, SurvivorsTakeTheirWholeTopLevelObjectAndWhatIsHungUnderThem) {
    GameObject& top = scene().CreateObject("Top");
    GameObject& child = scene().CreateObject("Child", &top);
    // Asking for the child moves its top-level object, and with it the whole tree, to the survivor
    // scene.
    engine.DontDestroyOnLoad(child);
    EXPECT_EQ(&top.scene(), &engine.survivorScene());
    EXPECT_EQ(&child.scene(), &engine.survivorScene());
    EXPECT_TRUE(child.surviveSceneChange());
    EXPECT_TRUE(scene().roots().size() == 1 && scene().roots()[0]->name() == "Z");

    GameObject& moved = scene().CreateObject("Moved");
    // Moved was made in the active scene and changes scenes by being hung under a survivor.
    moved.SetParent(&child);
    GameObject& made = scene().CreateObject("Made", &top); // made under a survivor: survives
    CoreProbe& ghost = probe("Leaver");
    ghost.traceSteps = false;
    engine.step(0.f);
    take();
    Ref<GameObject> leaver = &ghost.gameObject();
    // An object of the dropped scene that hooks itself under a survivor while being dropped
    // goes all the same.
    ghost.onDisable = [&top](CoreProbe& self) { self.gameObject().SetParent(&top); };
    ASSERT_TRUE(engine.loadNow(1));
    EXPECT_FALSE(leaver);
    EXPECT_EQ(&moved.scene(), &engine.survivorScene());
    EXPECT_EQ(&made.scene(), &engine.survivorScene());
    // Leaver put itself under Top while its scene was being dropped, and must not show up among
    // the children.
    EXPECT_EQ(top.children(), (std::vector<GameObject*>{&child, &made}));
    EXPECT_EQ(child.children(), std::vector<GameObject*>{&moved});

    // Back to the top level, a survivor stays one.
    moved.SetParent(nullptr);
    EXPECT_EQ(&moved.scene(), &engine.survivorScene());
    ASSERT_TRUE(engine.loadNow(0));
    EXPECT_EQ(engine.survivorScene().roots(), (std::vector<GameObject*>{&top, &moved}));
}

TEST_F(Scenes, ObjectsMadeInADroppedSceneByItsOwnHooksStayInert) {
    CoreProbe& z = *scene().Find("Z")->GetComponent<CoreProbe>();
    platform::ObjectTemplate spark("Spark", [](Scene& s) {
        GameObject& o = s.CreateObject("Spark");
        probeOn(o, "spark");
        return &o;
    });
    // Both objects are made while their scene is being dropped: Ghost directly in it, Spark
    // through the template. Neither gets so much as an Awake, and the count of one below shows
    // that neither slipped into the new scene.
    z.onDisable = [&spark](CoreProbe& self) {
        probeOn(self.gameObject().scene().CreateObject("Ghost"), "ghost");
        platform::Instantiate(spark, {0.f, 0.f, 0.f});
    };
    ASSERT_TRUE(engine.loadNow(1));
    EXPECT_EQ(take(), (Lines{"z:OnDisable", "z:OnDestroy", "o:Awake", "o:OnEnable"}));
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(Scenes, ObjectMadeUnderAParentOfAnotherSceneBelongsToIt) {
    GameObject& hub = scene().CreateObject("Hub");
    engine.DontDestroyOnLoad(hub);
    // The call is made on the active scene, but the parent's scene wins.
    GameObject& inside = scene().CreateObject("Inside", &hub);
    EXPECT_EQ(&inside.scene(), &engine.survivorScene());
    EXPECT_EQ(inside.parent(), &hub);
    ASSERT_TRUE(engine.loadNow(1));
    EXPECT_EQ(hub.children(), std::vector<GameObject*>{&inside});
}

TEST(EngineShutdown, ClosesTheActiveSceneThenTheSurvivorsAndKeepsSpawnsInert) {
    // There is no fixture here, so the journal shared by all probes is cleared and unmuted by
    // hand, and muted again at the end.
    CoreProbe::journal().clear();
    CoreProbe::muted() = false;
    {
        // Declared before the engine and therefore destroyed after it. The hub's OnDestroy still
        // uses this template while the engine shuts down.
        platform::ObjectTemplate spark("Spark", [](Scene& s) {
            GameObject& o = s.CreateObject("Spark");
            o.AddComponent<CoreProbe>("spark");
            return &o;
        });
        platform::Engine engine;
        GameObject& hub = engine.activeScene().CreateObject("Hub");
        engine.DontDestroyOnLoad(hub);
        CoreProbe& h = hub.AddComponent<CoreProbe>("hub");
        // Spawning, delayed calls and scene loads are all requested during shutdown. The expected
        // lines show that none of them leads to another hook call.
        h.onDestroy = [&spark](CoreProbe& self) {
            platform::Instantiate(spark, self.gameObject().position());
            platform::Engine::current().activeScene().CreateObject("Late").AddComponent<CoreProbe>(
                "late");
            self.Invoke("Alpha", 0.f);
            platform::SceneManager::LoadScene(0);
        };
        GameObject& a = engine.activeScene().CreateObject("A");
        a.AddComponent<CoreProbe>("a");
        // Taking a closed object of the active scene under itself does not close it twice.
        h.onDisable = [&a](CoreProbe& self) { a.SetParent(&self.gameObject()); };
        engine.step(kFrame);
        // Leaving the block destroys the engine, so whatever is in the journal after this line
        // comes from shutdown.
        CoreProbe::journal().clear();
    }
    EXPECT_EQ(CoreProbe::journal(),
              (Lines{"a:OnDisable", "a:OnDestroy", "hub:OnDisable", "hub:OnDestroy"}));
    CoreProbe::muted() = true;
}

TEST_F(Scenes, StepInsideAFrameIsIgnored) {
    CoreProbe& z = *scene().Find("Z")->GetComponent<CoreProbe>();
    // If the inner step were carried out, it would call this same hook again without end. Both
    // counters staying at one shows that it was dropped.
    z.onUpdate = [this](CoreProbe&) { engine.step(kFrame); };
    engine.step(kFrame);
    EXPECT_EQ(engine.frameCount(), 1u);
    EXPECT_EQ(z.updates, 1);
}

} // namespace
} // namespace coretest
