/*
 * Tests the order in which components get their hooks as scenes load, objects are shown or hidden,
 * and components are enabled or added. Probes and a scene-watching subsystem write into one
 * journal, so a single list shows how their hooks interleave. Each test sets up objects or a build
 * list, moves the engine on by steps, and compares the journal since the last take(). Step hooks
 * are traced only where their place matters; elsewhere traceSteps is off to keep the lists short.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Subsystem.hpp"

namespace coretest {
namespace {

using platform::Ref;
using platform::Scene;

// Notes the scene hooks subsystems get, in the same journal as the probes.
class SceneWatcher : public platform::Subsystem {
public:
    void sceneUnloading(Scene& s) override {
        CoreProbe::journal().push_back("sys:unloading " + s.name());
    }
    void sceneLoaded(Scene& s) override {
        CoreProbe::journal().push_back("sys:loaded " + s.name());
    }
};

// The text is taken by value because the coroutine keeps its parameters across the wait, while a
// reference to the caller's temporary string would dangle. The probe is a plain pointer, so it
// must still exist when the wait ends.
platform::Routine noteAfter(CoreProbe* p, float seconds, std::string text) {
    co_await platform::wait_seconds(seconds);
    p->note(text);
}

class Lifecycle : public CoreFixture {};

TEST_F(Lifecycle, SceneLoadClosesTheOldSceneBeforeTheNewOneWakesInFileOrder) {
    engine.addSubsystem(std::make_unique<SceneWatcher>());
    useScenes({"Start", "Level"}, {[](Scene& s) {
                                       probeOn(s.CreateObject("A"), "a");
                                       GameObject& b = s.CreateObject("B");
                                       probeOn(b, "b");
                                       probeOn(s.CreateObject("C", &b), "c");
                                   },
                                   [](Scene& s) {
                                       GameObject& d = s.CreateObject("D");
                                       probeOn(d, "d");
                                       probeOn(s.CreateObject("E", &d), "e");
                                       probeOn(s.CreateObject("F"), "f");
                                   }});
    // B is created before its child C and wakes before it. Each object gets Awake and OnEnable
    // together before the next one starts, and the subsystem hears of the load after them.
    ASSERT_TRUE(engine.loadNow(0));
    // The engine starts with an empty, unnamed scene.
    EXPECT_EQ(take(), (Lines{"sys:unloading ", "a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable",
                             "c:Awake", "c:OnEnable", "sys:loaded Start"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"a:Start", "b:Start", "c:Start", "a:Update", "b:Update", "c:Update",
                             "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));

    // A Ref, since the probe goes away with its scene and the test asks afterwards whether it has.
    Ref<CoreProbe> a = scene().Find("A")->GetComponent<CoreProbe>();
    for (CoreProbe* p : {a.get(), scene().Find("B/C")->GetComponent<CoreProbe>(),
                         scene().Find("B")->GetComponent<CoreProbe>()}) {
        // From here on the journal holds only the hooks of the load, not the steps of the frame
        // that asks for it.
        p->traceSteps = false;
    }
    // The load is asked for from inside Update, while the old objects are still being stepped. The
    // old scene then closes in two passes, OnDisable for its probes and after that OnDestroy,
    // before anything new wakes.
    a->onUpdate = [](CoreProbe&) { platform::SceneManager::LoadScene(1); };
    engine.step(kFrame);
    EXPECT_EQ(take(),
              (Lines{"sys:unloading Start", "a:OnDisable", "b:OnDisable", "c:OnDisable",
                     "a:OnDestroy", "b:OnDestroy", "c:OnDestroy", "d:Awake", "d:OnEnable",
                     "e:Awake", "e:OnEnable", "f:Awake", "f:OnEnable", "sys:loaded Level"}));
    EXPECT_FALSE(a);
    EXPECT_EQ(platform::SceneManager::activeBuildIndex(), 1);
    EXPECT_EQ(scene().name(), "Level");

    // First frames come at the start of the next frame, before any per-frame step.
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"d:Start", "e:Start", "f:Start", "d:Update", "e:Update", "f:Update",
                             "d:LateUpdate", "e:LateUpdate", "f:LateUpdate"}));
}

TEST_F(Lifecycle, ObjectLoadedHiddenWakesOnlyWhenFirstShown) {
    useScenes({"Level"}, {[](Scene& s) {
                  probeOn(s.CreateObject("Shown"), "s").traceSteps = false;
                  GameObject& hidden = s.CreateObject("Hidden");
                  // Hidden while the scene is still being built, before hooks have run, so neither
                  // this object nor its child wakes with the load.
                  hidden.SetActive(false);
                  probeOn(hidden, "h").traceSteps = false;
                  probeOn(s.CreateObject("Kid", &hidden), "k").traceSteps = false;
              }});
    ASSERT_TRUE(engine.loadNow(0));
    engine.run(0.5f);
    EXPECT_EQ(take(), (Lines{"s:Awake", "s:OnEnable", "s:Start"}));

    GameObject* hidden = scene().Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(scene().Find("Hidden/Kid")->activeInHierarchy());
    hidden->SetActive(true);
    // Showing the object wakes it and its child within the SetActive call, parent first; Start
    // still waits for the next frame.
    EXPECT_EQ(take(), (Lines{"h:Awake", "h:OnEnable", "k:Awake", "k:OnEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"h:Start", "k:Start"}));

    // Creation and first frame happen once.
    hidden->SetActive(false);
    hidden->SetActive(true);
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"h:OnDisable", "k:OnDisable", "h:OnEnable", "k:OnEnable"}));
}

TEST_F(Lifecycle, SurvivorLivesOnAndLaterDuplicatesRemoveThemselvesInAwake) {
    // Shared by the hubs of the three scenes: the first to wake claims it, and later ones find it
    // taken.
    Ref<CoreProbe> hub;
    auto makeHub = [&hub](Scene& s, const std::string& label) {
        GameObject& o = s.CreateObject("Hub");
        o.setTag("Hub");
        CoreProbe& p = probeOn(o, label);
        p.traceSteps = false;
        p.onAwake = [&hub](CoreProbe& self) {
            // For hub0 the Ref is empty, so it claims the place and moves to the survivors. For
            // hub1 and hub2 it points to hub0, so they mark themselves for removal and return
            // before they can take over.
            if (hub && hub.get() != &self) {
                platform::Destroy(self.gameObject());
                return;
            }
            hub = &self;
            platform::DontDestroyOnLoad(self.gameObject());
        };
        p.onStart = [](CoreProbe& self) {
            // Both waits begin in the first frame and end after scene One has loaded, so they show
            // that delayed calls and routines go along with a survivor. The routine waits 0.3
            // seconds against 0.5, so it is noted before Alpha.
            self.Invoke("Alpha", 0.5f);
            self.StartCoroutine(noteAfter(&self, 0.3f, "routine"));
        };
        probeOn(s.CreateObject("Thing"), label + "thing").traceSteps = false;
    };
    useScenes({"Zero", "One", "Two"},
              {[&](Scene& s) { makeHub(s, "hub0"); }, [&](Scene& s) { makeHub(s, "hub1"); },
               [&](Scene& s) { makeHub(s, "hub2"); }});

    ASSERT_TRUE(engine.loadNow(0));
    CoreProbe* first = hub.get();
    ASSERT_NE(first, nullptr);
    engine.step(0.1f);
    ASSERT_TRUE(engine.requestLoad(1));
    engine.step(0.1f); // loads One at the end of this frame
    Ref<GameObject> duplicate = scene().Find("Hub");
    ASSERT_TRUE(duplicate);
    // The duplicate is marked but not yet removed: Find still returns it, while the search by tag
    // leaves it out already.
    EXPECT_EQ(engine.FindGameObjectsWithTag("Hub"), std::vector<GameObject*>{&first->gameObject()});
    engine.step(0.1f);
    EXPECT_FALSE(duplicate);
    ASSERT_TRUE(engine.requestLoad(2));
    engine.run(0.7f, 0.1f);

    EXPECT_EQ(hub.get(), first);
    EXPECT_EQ(journalOf("hub0"), (Lines{"Awake", "OnEnable", "Start", "routine", "Alpha"}));
    // Removed from within its own Awake, a duplicate never gets OnEnable or Start.
    EXPECT_EQ(journalOf("hub1"), (Lines{"Awake", "OnDestroy"}));
    EXPECT_EQ(journalOf("hub2"), (Lines{"Awake", "OnDestroy"}));
    EXPECT_EQ(journalOf("hub0thing"),
              (Lines{"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}));
    // Three single steps and the seven of run(0.7f, 0.1f) make 10.
    EXPECT_EQ(first->updates, 10); // every frame after its first, across both loads
    EXPECT_EQ(engine.FindGameObjectsWithTag("Hub"), std::vector<GameObject*>{&first->gameObject()});
    EXPECT_EQ(&first->gameObject().scene(), &engine.survivorScene());
    EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Lifecycle, FirstFrameComesOnceBeforeTheFirstUpdate) {
    CoreProbe& p = probe("P");
    // Outside a SceneBuild a component wakes as soon as it is added.
    EXPECT_EQ(take(), (Lines{"P:Awake", "P:OnEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"P:Start", "P:Update", "P:LateUpdate"}));
    p.setEnabled(false);
    engine.step(kFrame);
    p.setEnabled(true);
    engine.step(kFrame);
    // The frame spent disabled leaves no line of its own. One kFrame was too short to bring a
    // fixed step, but the time has added up since, so FixedUpdate shows here.
    EXPECT_EQ(take(),
              (Lines{"P:OnDisable", "P:OnEnable", "P:FixedUpdate", "P:Update", "P:LateUpdate"}));
    EXPECT_EQ(p.starts, 1);
}

TEST_F(Lifecycle, DisabledComponentGetsItsFirstFrameWhenFirstEnabled) {
    CoreProbe* p = nullptr;
    CoreProbe* q = nullptr;
    {
        // The build holds the hooks back until the end of this block. Without it P would get
        // OnEnable on being added, before it could be switched off.
        platform::SceneBuild build(scene());
        p = &probeOn(scene().CreateObject("P"), "p");
        p->setEnabled(false);
        q = &probeOn(scene().CreateObject("Q"), "q");
    }
    // A disabled component on an active object still gets Awake, but no OnEnable.
    EXPECT_EQ(take(), (Lines{"p:Awake", "q:Awake", "q:OnEnable"}));
    // Switched off again before its first frame: the first frame waits.
    q->setEnabled(false);
    engine.run(0.2f);
    EXPECT_EQ(take(), (Lines{"q:OnDisable"}));

    p->setEnabled(true);
    q->setEnabled(true);
    EXPECT_EQ(take(), (Lines{"p:OnEnable", "q:OnEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"p:Start", "q:Start", "p:Update", "q:Update", "p:LateUpdate",
                             "q:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentsAddedInsideHooksWakeAtOnceAndStartNextFrame) {
    {
        // Held back by the build, Awake runs only after the actions below are in place.
        platform::SceneBuild build(scene());
        CoreProbe& a = probeOn(scene().CreateObject("O"), "a");
        a.onAwake = [](CoreProbe& self) { self.gameObject().AddComponent<CoreProbe>("b"); };
        a.onUpdate = [](CoreProbe& self) {
            // Update counts itself before it calls the action, so 1 means the first Update and c
            // is added just once.
            if (self.updates == 1) {
                self.gameObject().AddComponent<CoreProbe>("c");
            }
        };
    }
    // b is added inside a's Awake and wakes there, ahead of a's own OnEnable.
    EXPECT_EQ(take(), (Lines{"a:Awake", "b:Awake", "b:OnEnable", "a:OnEnable"}));
    engine.step(kFrame);
    // Start follows the order of enabling, b before a, while Update follows the order on the
    // object. c wakes in the middle of the frame but gets no step until it has had its Start in
    // the next one.
    EXPECT_EQ(take(), (Lines{"b:Start", "a:Start", "a:Update", "c:Awake", "c:OnEnable", "b:Update",
                             "a:LateUpdate", "b:LateUpdate"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"a:FixedUpdate", "b:FixedUpdate", "c:Start", "a:Update", "b:Update",
                             "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));
}

TEST_F(Lifecycle, HiddenParentKeepsChildrenAsleepAndSwitchesThemWithIt) {
    GameObject& parent = scene().CreateObject("Parent");
    parent.SetActive(false);
    CoreProbe& child = probe("Child", &parent);
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    // activeSelf is the object's own switch and stays on; only activeInHierarchy takes the hidden
    // parent into account.
    EXPECT_TRUE(child.gameObject().activeSelf());
    engine.run(0.1f);
    EXPECT_EQ(take(), Lines{});

    parent.SetActive(true);
    engine.step(kFrame);
    parent.SetActive(false);
    // The component itself was never disabled; hiding the parent is enough to make this false and
    // to bring OnDisable.
    EXPECT_FALSE(child.isActiveAndEnabled());
    EXPECT_EQ(take(), (Lines{"Child:Awake", "Child:OnEnable", "Child:Start", "Child:Update",
                             "Child:LateUpdate", "Child:OnDisable"}));
}

} // namespace
} // namespace coretest
