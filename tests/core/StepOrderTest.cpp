/*
 * Puts an engine through frames of random spawns, moves and removals and compares the order in
 * which probes were stepped with the order a plain depth-first walk of the scenes gives. Each
 * probe writes its label and the hook's name to a journal, which take() hands over after a step.
 * The random tests build the expected list before engine.step, from the tree as that frame's
 * changes left it. The last tests cover changes made from inside an update, and which components
 * get their hooks called.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Random.hpp"

namespace coretest {
namespace {

using platform::Ref;

class StepOrder : public CoreFixture {
protected:
    // Labels run p0, p1, p2 and so on and are not reused, so two lists are equal only when the
    // same probes ran in the same order.
    CoreProbe& add(GameObject& o) {
        std::string label = "p";
        label += std::to_string(next++);
        CoreProbe& p = probeOn(o, label);
        return p;
    }
    // The name is built before add() moves the counter on, so object o7 gets p7 as its first
    // probe.
    GameObject& spawn(GameObject* parent = nullptr) {
        std::string name = "o";
        name += std::to_string(next);
        GameObject& o = scene().CreateObject(name, parent);
        add(o);
        return o;
    }
    // The probes that must step this frame, in scene order: the active scene depth first, then
    // the survivors.
    Lines expectedOrder() {
        Lines out;
        std::vector<GameObject*> stack;
        for (platform::Scene* s : {&scene(), &engine.survivorScene()}) {
            // Roots and children go on the stack back to front, so the first of them is popped
            // first. With roots X and Y, where X has children K and L, the visits are X, K, L, Y.
            stack.assign(s->roots().rbegin(), s->roots().rend());
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                if (o->activeInHierarchy() && !o->isDestroyed()) {
                    for (CoreProbe* p : o->GetComponents<CoreProbe>()) {
                        out.push_back(p->label);
                    }
                }
                stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
            }
        }
        return out;
    }
    static Lines stepped(const Lines& journal, const std::string& hook) {
        Lines out;
        // The colon keeps the two hooks apart: p3:LateUpdate ends in Update but not in :Update.
        // That suffix has 7 characters, so p3:Update (9) yields p3.
        const std::string suffix = ":" + hook;
        for (const auto& line : journal) {
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                out.push_back(line.substr(0, line.size() - suffix.size()));
            }
        }
        return out;
    }
    int next = 0;
};

TEST_F(StepOrder, StepsFollowSceneOrderThroughSpawnsMovesAndRemovals) {
    platform::Random rng(17);
    std::vector<Ref<GameObject>> objects;
    // Drops the references whose object is gone, then picks one of the rest, or null when none is
    // left. The index relies on rangeInt leaving out its upper bound: 20 objects need 0 to 19.
    auto pick = [&]() -> GameObject* {
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        if (objects.empty()) {
            return nullptr;
        }
        return objects[static_cast<std::size_t>(rng.rangeInt(0, static_cast<int>(objects.size())))]
            .get();
    };
    platform::ObjectTemplate pair("Pair", [this](platform::Scene& s) {
        GameObject& root = s.CreateObject("Pair");
        add(root);
        add(s.CreateObject("Inner", &root));
        return &root;
    });
    for (int i = 0; i < 20; ++i) {
        objects.emplace_back(&spawn());
    }
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        for (int op = rng.rangeInt(0, 5); op > 0; --op) {
            GameObject* o = pick();
            switch (rng.rangeInt(0, 10)) {
            case 0:
            case 1:
                objects.emplace_back(&spawn());
                break;
            case 2:
                objects.emplace_back(engine.Instantiate(pair, {0.f, 0.f, 0.f}));
                break;
            case 3:
                if (o) {
                    objects.emplace_back(&spawn(o));
                }
                break;
            case 4:
                if (o) {
                    add(*o);
                }
                break;
            case 5:
            case 6:
                if (o) {
                    engine.Destroy(*o);
                }
                break;
            case 7:
                if (o) {
                    o->SetSiblingIndex(rng.rangeInt(0, 5));
                }
                break;
            case 8:
                // The second pick can be the same object or one below it, and SetParent leaves the
                // tree alone then. A draw of 0 sends the object to the top level.
                if (GameObject* p = pick(); o && p) {
                    o->SetParent(rng.rangeInt(0, 2) ? p : nullptr);
                }
                break;
            case 9:
                if (o && rng.rangeInt(0, 4) == 0) {
                    engine.DontDestroyOnLoad(*o);
                }
                break;
            }
        }
        const Lines expected = expectedOrder();
        engine.step(kFrame);
        const Lines journal = take();
        EXPECT_EQ(stepped(journal, "Update"), expected);
        EXPECT_EQ(stepped(journal, "LateUpdate"), expected);
    }
}

TEST_F(StepOrder, RemovedPiecesOfAnySizeLeaveTheRestInOrder) {
    // Pieces as big as a crowd member (a root with a dozen parts, some with two probes) among
    // small ones, removed a few at a time, in the middle, at the ends and just after a spawn.
    platform::Random rng(5);
    // With 12 parts, parts 0, 3, 6 and 9 hang from the root and the two after each form a chain
    // below it. Parts 1, 5 and 9 get a second probe and odd parts the Enemy tag, which makes 13
    // objects, 16 probes and 7 tagged objects.
    auto piece = [this](int parts) {
        GameObject& root = spawn();
        root.setTag("Enemy");
        GameObject* at = &root;
        for (int i = 0; i < parts; ++i) {
            GameObject& part = spawn(i % 3 == 0 ? &root : at);
            if (i % 4 == 1) {
                add(part);
            }
            part.setTag(i % 2 ? "Enemy" : "Untagged");
            at = &part;
        }
        return Ref<GameObject>(&root);
    };
    std::vector<Ref<GameObject>> pieces;
    for (int i = 0; i < 12; ++i) {
        // Sizes run 12, 1, 2, 12, 1, 2 and so on: four big pieces among eight small ones.
        pieces.push_back(piece(i % 3 == 0 ? 12 : i % 3));
    }
    engine.step(kFrame);
    take();
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        std::erase_if(pieces, [](const Ref<GameObject>& r) { return !r; });
        for (int k = rng.rangeInt(0, 4); k > 0 && !pieces.empty(); --k) {
            const auto i =
                static_cast<std::size_t>(rng.rangeInt(0, static_cast<int>(pieces.size())));
            if (GameObject* o = pieces[i].get()) {
                engine.Destroy(*o);
            }
        }
        if (frame % 3 == 0) {
            pieces.push_back(piece(rng.rangeInt(0, 14)));
        }
        // Frames 9 and 24 also spawn a piece just above, so there the newest one is removed in the
        // frame that made it.
        if (frame % 5 == 4 && !pieces.empty() && pieces.back()) {
            engine.Destroy(*pieces.back().get()); // spawned and removed before it was walked
        }
        const Lines expected = expectedOrder();
        engine.step(kFrame);
        const Lines journal = take();
        EXPECT_EQ(stepped(journal, "Update"), expected);
        EXPECT_EQ(stepped(journal, "LateUpdate"), expected);
        // A walk over every object and tag look-ups read the same order: every object (every
        // one tagged), in scene order.
        std::vector<GameObject*> all;
        std::vector<GameObject*> tagged;
        std::vector<GameObject*> stack(scene().roots().rbegin(), scene().roots().rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            all.push_back(o);
            if (o->CompareTag("Enemy") && o->activeInHierarchy()) {
                tagged.push_back(o);
            }
            stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
        }
        std::vector<GameObject*> walked;
        engine.forEachObject([&](GameObject& o) { walked.push_back(&o); });
        EXPECT_EQ(walked, all);
        EXPECT_EQ(platform::FindGameObjectsWithTag("Enemy"), tagged);
        EXPECT_EQ(platform::FindWithTag("Enemy"), tagged.empty() ? nullptr : tagged.front());
    }
}

TEST_F(StepOrder, LookupsInsideAStepSeeMovesAtOnceWithoutDisturbingTheWalk) {
    CoreProbe& a = probe("A");
    CoreProbe& b = probe("B");
    CoreProbe& c = probe("C");
    b.gameObject().setTag("Enemy");
    c.gameObject().setTag("Enemy");
    engine.step(0.f);
    take();
    GameObject* found = nullptr;
    a.onUpdate = [&](CoreProbe& self) {
        if (self.updates > 2) {
            return;
        }
        // Before this move B is the first Enemy in scene order; after it C is, as C then sits
        // under A. The look-up has to see that at once.
        c.gameObject().SetParent(&self.gameObject());
        found = platform::FindWithTag("Enemy");
        scene().CreateObject("Spawned").AddComponent<CoreProbe>("S");
        // Creating an object must not change the answer. A mismatch turns found into null, which
        // the check after the step catches.
        found = found == platform::FindWithTag("Enemy") ? found : nullptr;
    };
    engine.step(kFrame);
    EXPECT_EQ(found, &c.gameObject());
    // The running walk keeps the order it began with: C still runs after B, and S does not run
    // yet. The next step takes up the new tree.
    EXPECT_EQ(stepped(take(), "Update"), (Lines{"A", "B", "C"}));
    engine.step(kFrame);
    EXPECT_EQ(stepped(take(), "Update"), (Lines{"A", "C", "B", "S"}));
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

// Step hooks declared anywhere between a class and Component, visible or not, are called.
class Counting : public platform::Component {
public:
    // Update adds 1 and FixedUpdate adds 100, so one number holds both counts.
    int calls = 0;
};
class HiddenHooks : public Counting {
private:
    void Update() override { ++calls; }
    void FixedUpdate() override { calls += 100; }
};
class InheritsHooks : public HiddenHooks {};
class LateOnly : public Counting {
public:
    void LateUpdate() override { ++calls; }
};

TEST(StepHooks, DeclaredHooksRunWhereverTheyAreDeclared) {
    platform::Engine engine;
    platform::Scene& s = engine.activeScene();
    auto& hidden = s.CreateObject("A").AddComponent<HiddenHooks>();
    auto& inherited = s.CreateObject("B").AddComponent<InheritsHooks>();
    auto& late = s.CreateObject("C").AddComponent<LateOnly>();
    // Added through a pointer to Component, so the static type says nothing about the hooks; they
    // have to be found from the object itself.
    std::unique_ptr<platform::Component> plain = std::make_unique<InheritsHooks>();
    auto& viaBase = static_cast<InheritsHooks&>(s.CreateObject("D").AddComponent(std::move(plain)));
    // Over the two steps Update and LateUpdate run twice and FixedUpdate once, which gives 2 + 100
    // for the first three objects and 2 for LateOnly.
    engine.step(0.f);
    engine.step(0.02f);
    for (Counting* c : {static_cast<Counting*>(&hidden), static_cast<Counting*>(&inherited),
                        static_cast<Counting*>(&viaBase)}) {
        EXPECT_EQ(c->calls, 102);
    }
    EXPECT_EQ(late.calls, 2);
}

} // namespace
} // namespace coretest
