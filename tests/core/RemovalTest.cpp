/*
 * Checks how objects leave a scene, from the call to Destroy until their memory is released, by
 * reading the hooks that probes write into the shared journal. Removal has two stages: the object
 * is marked at once, and its hooks and deletion follow at the end of the frame. A typical test
 * therefore builds objects, calls settle() to flush the hooks of their first frame, requests a
 * removal, runs a step, and compares journal, refs and object counts. The last test swaps the
 * journal for Farewell, whose destructor records the deletions themselves.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Subsystem.hpp"

#include <string>
#include <utility>
#include <vector>

namespace coretest {
namespace {

using platform::Ref;
using GameObjectRef = platform::Ref<platform::GameObject>;

// Raises one trigger entry in the first fixed step, the way physics does.
class TriggerOnce : public platform::Subsystem {
public:
    // Held as refs, which turn null when their object is deleted, so fixedStep can test them
    // before dereferencing.
    TriggerOnce(GameObjectRef target, GameObjectRef other) : target_(target), other_(other) {}
    void fixedStep(float) override {
        if (!sent_ && target_ && other_) {
            // Set before the send, so later fixed steps raise nothing, even if a handler removes
            // the target.
            sent_ = true;
            platform::Engine::current().sendTriggerEnter(*target_, *other_);
        }
    }

private:
    GameObjectRef target_;
    GameObjectRef other_;
    bool sent_ = false;
};

class Removal : public CoreFixture {
protected:
    // Runs one frame of zero length so that pending first-frame hooks happen now, then empties the
    // journal. No time passes, so no fixed step runs and a TriggerOnce added beforehand still has
    // its entry to send.
    void settle() {
        engine.step(0.f);
        take();
    }
};

TEST_F(Removal, ObjectRemovedInItsOwnUpdateGetsNoMoreStepsAndGoesAtTheEndOfTheFrame) {
    CoreProbe& a = probe("A");
    CoreProbe& b = probe("B");
    settle();
    Ref<GameObject> objectA = &a.gameObject();
    Ref<CoreProbe> probeA = &a;
    bool seenDuringFrame = false;
    a.onUpdate = [](CoreProbe& self) { platform::Destroy(self.gameObject()); };
    // B's LateUpdate comes after A's Update in the same frame. At that point A is marked as
    // destroyed, yet refs to it and its probe still resolve; they turn null once the frame has
    // ended.
    b.onLateUpdate = [&](CoreProbe&) {
        seenDuringFrame = objectA && objectA->isDestroyed() && probeA;
    };
    const std::size_t before = scene().objectCount();
    engine.step(kFrame);
    EXPECT_EQ(take(),
              (Lines{"A:Update", "B:Update", "B:LateUpdate", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_FALSE(objectA);
    EXPECT_FALSE(probeA);
    EXPECT_EQ(scene().objectCount(), before - 1);
    EXPECT_EQ(scene().roots(), std::vector<GameObject*>{&b.gameObject()});
}

TEST_F(Removal, ObjectRemovedBeforeItsTurnGetsNoUpdate) {
    CoreProbe& a = probe("A");
    probe("B");
    settle();
    a.onUpdate = [this](CoreProbe&) { engine.Destroy(*scene().Find("B")); };
    engine.step(kFrame);
    // B was marked before its turn, so it gets neither Update nor LateUpdate, but it still gets
    // the two removal hooks.
    EXPECT_EQ(take(), (Lines{"A:Update", "A:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
}

TEST_F(Removal, ObjectRemovedByATriggerEntryGetsNoFurtherEntriesOrSteps) {
    CoreProbe& first = probe("Target");
    probeOn(first.gameObject(), "second");
    CoreProbe& other = probe("Other");
    other.traceSteps = false;
    // Removes the target from inside the first component's handler. The second component on the
    // same object must then miss the entry, and neither gets an Update later in that frame.
    first.onTrigger = [](CoreProbe& self, GameObject& with) {
        self.note("hit " + with.name());
        platform::Destroy(self.gameObject());
    };
    engine.addSubsystem(std::make_unique<TriggerOnce>(&first.gameObject(), &other.gameObject()));
    settle();
    engine.step(0.03f); // one fixed step
    // Components' fixed steps come before the physics step that raises the entry.
    EXPECT_EQ(take(), (Lines{"Target:FixedUpdate", "second:FixedUpdate", "Target:OnTriggerEnter",
                             "Target:hit Other", "Target:OnDisable", "second:OnDisable",
                             "Target:OnDestroy", "second:OnDestroy"}));
}

TEST_F(Removal, TriggerEntriesSkipDisabledComponentsAndHiddenObjects) {
    CoreProbe& on = probe("On");
    CoreProbe& off = probeOn(on.gameObject(), "off");
    CoreProbe& hidden = probe("Hidden");
    off.setEnabled(false);
    hidden.gameObject().SetActive(false);
    take();
    // Entries are delivered during the call, so no step is needed here. The receiver's state
    // decides: "On" is told about a hidden object, while the hidden object itself hears nothing.
    engine.sendTriggerEnter(on.gameObject(), hidden.gameObject());
    engine.sendTriggerEnter(hidden.gameObject(), on.gameObject());
    EXPECT_EQ(take(), Lines{"On:OnTriggerEnter"});
}

TEST_F(Removal, RemovingAParentTakesItsChildrenParentsFirst) {
    CoreProbe& p = probe("P");
    CoreProbe& c = probe("C", &p.gameObject());
    CoreProbe& g = probe("G", &c.gameObject());
    CoreProbe& s = probe("S");
    for (CoreProbe* x : {&p, &c, &g, &s}) {
        x->traceSteps = false;
    }
    settle();
    Ref<GameObject> refs[] = {&p.gameObject(), &c.gameObject(), &g.gameObject()};
    engine.Destroy(p.gameObject());
    // The mark reaches the grandchild inside the Destroy call, before a step runs.
    EXPECT_TRUE(g.gameObject().isDestroyed());
    engine.step(kFrame);
    // The whole tree is disabled before its first OnDestroy, and both passes go from parent to
    // child.
    EXPECT_EQ(take(), (Lines{"P:OnDisable", "C:OnDisable", "G:OnDisable", "P:OnDestroy",
                             "C:OnDestroy", "G:OnDestroy"}));
    for (auto& r : refs) {
        EXPECT_FALSE(r);
    }
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_EQ(scene().roots(), std::vector<GameObject*>{&s.gameObject()});
}

TEST_F(Removal, ChildTakenOutOfARemovedParentStillGoes) {
    CoreProbe& p = probe("P");
    CoreProbe& c = probe("C", &p.gameObject());
    p.traceSteps = c.traceSteps = false;
    settle();
    Ref<GameObject> child = &c.gameObject();
    engine.Destroy(p.gameObject());
    // The child was marked together with its parent, and moving it to the top level does not take
    // the mark away.
    c.gameObject().SetParent(nullptr);
    engine.step(kFrame);
    EXPECT_FALSE(child);
    EXPECT_EQ(scene().objectCount(), 0u);
    EXPECT_EQ(journalOf("C"), (Lines{"OnDisable", "OnDestroy"}));
}

TEST_F(Removal, HooksThatReshapeTheHierarchyDuringRemovalLeaveNothingDangling) {
    CoreProbe& p = probe("P");
    CoreProbe& c = probe("C", &p.gameObject());
    CoreProbe& outsider = probe("Outsider");
    CoreProbe& keeper = probe("Keeper");
    for (CoreProbe* x : {&p, &c, &outsider, &keeper}) {
        x->traceSteps = false;
    }
    settle();
    // Removal hooks hang a new object and an outsider under the dying parent, and spawn a
    // top-level object that is meant to live on.
    p.onDisable = [&outsider](CoreProbe& self) {
        self.gameObject().scene().CreateObject("Late", &self.gameObject());
        outsider.gameObject().SetParent(&self.gameObject());
    };
    // Runs while the removal is under way. The new object has no parent, so it is outside the
    // dying tree and must survive.
    c.onDestroy = [](CoreProbe& self) {
        CoreProbe& spawned =
            self.gameObject().scene().CreateObject("Spawned").AddComponent<CoreProbe>("Spawned");
        spawned.traceSteps = false;
    };
    Ref<GameObject> refs[] = {&p.gameObject(), &c.gameObject(), &outsider.gameObject()};
    engine.Destroy(p.gameObject());
    engine.step(kFrame);
    for (auto& r : refs) {
        EXPECT_FALSE(r);
    }
    // Moved under the dying parent in mid-removal, the outsider goes too, with one call of each
    // removal hook.
    EXPECT_EQ(journalOf("Outsider"), (Lines{"OnDisable", "OnDestroy"}));
    ASSERT_EQ(scene().roots().size(), 2u);
    EXPECT_EQ(scene().roots()[0], &keeper.gameObject());
    EXPECT_EQ(scene().roots()[1]->name(), "Spawned");
    // Keeper and Spawned. "Late" carries no probe, so this count is what shows that it went as
    // well.
    EXPECT_EQ(scene().objectCount(), 2u);
    engine.step(kFrame);
    EXPECT_EQ(journalOf("Spawned"), (Lines{"Awake", "OnEnable", "Start"}));
}

TEST_F(Removal, RemovingTwiceOrInsideRemovalHooksIsHarmless) {
    CoreProbe& a = probe("A");
    CoreProbe& b = probe("B");
    a.traceSteps = b.traceSteps = false;
    settle();
    a.onDestroy = [&b](CoreProbe& self) {
        platform::Destroy(self.gameObject());
        platform::Destroy(b.gameObject()); // goes in the same frame
    };
    engine.Destroy(a.gameObject());
    engine.Destroy(a.gameObject());
    engine.step(kFrame);
    // Repeated requests add no second pair of hooks for A. B, requested from A's OnDestroy, is
    // handled after A's pair and not merged with it.
    EXPECT_EQ(take(), (Lines{"A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(scene().objectCount(), 0u);
}

// Notes its object's name when it is deleted, so the order of deletion can be read.
class Farewell : public platform::Component {
public:
    static std::vector<std::string>& deleted() {
        static std::vector<std::string> names;
        return names;
    }
    ~Farewell() override { deleted().push_back(name); }
    std::string name;
};

// Removals of pieces small and large, with objects moved to the survivors and made in between,
// keep every count and delete each piece last made first, as the scene is at its close.
TEST_F(Removal, PiecesOfAnySizeAreDeletedLastMadeFirstAndTheCountsFollow) {
    // Builds a root with parts - 1 descendants. With 12 parts, .1, .3, .5 up to .11 hang under the
    // root and .2, .4 up to .10 under .1.
    auto piece = [this](const std::string& name, int parts) {
        GameObject& root = scene().CreateObject(name);
        root.AddComponent<Farewell>().name = name;
        for (int i = 1; i < parts; ++i) {
            const std::string part = name + "." + std::to_string(i);
            // Odd parts under the root, even ones under the first: the order made is not
            // the order of the hierarchy, and a large piece goes in the order made.
            GameObject* parent = i % 2 || i == 1 ? &root : root.child(0);
            scene().CreateObject(part, parent).AddComponent<Farewell>().name = part;
        }
        return &root;
    };
    // The order a piece's objects were made in, last first.
    auto lastFirst = [](const std::string& name, int parts) {
        std::vector<std::string> out;
        for (int i = parts - 1; i > 0; --i) {
            out.push_back(name + "." + std::to_string(i));
        }
        out.push_back(name);
        return out;
    };
    // The list is static and outlives the engine, whose teardown also deletes Farewells, so names
    // from an earlier run could still be in it.
    Farewell::deleted().clear();
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 6; ++i) {
        pieces.push_back(piece("P" + std::to_string(i), i % 2 ? 3 : 12));
    }
    settle();
    // Three pieces of 12 and three of 3: 36 + 9 = 45. Moving P1 to the survivors then takes 3
    // away.
    EXPECT_EQ(scene().objectCount(), 45u);
    engine.DontDestroyOnLoad(*pieces[1]);
    EXPECT_EQ(scene().objectCount(), 42u);
    EXPECT_EQ(engine.survivorScene().objectCount(), 3u);

    const std::pair<int, int> removals[] = {{2, 12}, {3, 3}, {0, 12}};
    for (const auto& [index, parts] : removals) {
        SCOPED_TRACE(index);
        Farewell::deleted().clear();
        const std::size_t before = scene().objectCount();
        engine.Destroy(*pieces[static_cast<std::size_t>(index)]);
        // The step inside settle() carries out the removal, so names and count can be compared
        // right after it.
        settle();
        EXPECT_EQ(Farewell::deleted(), lastFirst("P" + std::to_string(index), parts));
        EXPECT_EQ(scene().objectCount(), before - static_cast<std::size_t>(parts));
        // Appended at the back, so indices 0 to 5 still mean P0 to P5. Pointers of removed pieces
        // stay in the vector and must not be followed again.
        pieces.push_back(piece("N" + std::to_string(index), 2));
    }
    // The rest go as the scene closes: everything still there, last made first.
    Farewell::deleted().clear();
    const std::size_t left = scene().objectCount();
    // 12 + 3 + 12 = 27 objects were removed and three pieces of 2 were made, leaving 21: P4, P5,
    // N2, N3 and N0.
    EXPECT_EQ(left, 42u - 27u + 6u);
    useScenes({"Empty"}, {[](platform::Scene&) {}});
    ASSERT_TRUE(engine.loadNow(0).ok());
    std::vector<std::string> expected;
    // The new pieces were made in the order N2, N3, N0, so they are deleted in reverse, ahead of
    // the older P5 and P4. P1 is absent because it lives in the survivor scene.
    for (const char* name : {"N0", "N3", "N2"}) {
        const auto made = lastFirst(name, 2);
        expected.insert(expected.end(), made.begin(), made.end());
    }
    for (const char* name : {"P5", "P4"}) {
        const int parts = std::string(name) == "P5" ? 3 : 12;
        const auto made = lastFirst(name, parts);
        expected.insert(expected.end(), made.begin(), made.end());
    }
    EXPECT_EQ(Farewell::deleted(), expected);
    EXPECT_EQ(engine.survivorScene().objectCount(), 3u);
}

} // namespace
} // namespace coretest
