#include "tests/core/CoreFixture.hpp"

#include "platform/core/ComponentScan.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"

#include <string>
#include <utility>
#include <vector>

namespace coretest {
namespace {

using platform::Ref;

// A kind of component with classes of its own, for scans of a base class.
class Marker : public platform::Component {};
class RedMarker : public Marker {};
class BlueMarker : public Marker {};
class Unmarked : public platform::Component {};

class ComponentScans : public CoreFixture {
protected:
    // What the scan must give: a walk of every object with GetComponent, as game code does it.
    std::vector<std::pair<GameObject*, CoreProbe*>> walk() {
        std::vector<std::pair<GameObject*, CoreProbe*>> out;
        // The pairs keep the order in which forEachObject visits the objects, and that order is
        // part of what the scan is compared with.
        engine.forEachObject([&](GameObject& o) {
            if (CoreProbe* p = o.GetComponent<CoreProbe>()) {
                out.emplace_back(&o, p);
            }
        });
        return out;
    }

    GameObject* pick() {
        // Removals and scene loads empty the Refs behind the list's back, so dead ones go before
        // the draw. After a load nothing may be left, and then the result is null.
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        if (objects.empty()) {
            return nullptr;
        }
        // The size itself must never be drawn, so this leans on rangeInt leaving out its upper
        // bound.
        return objects[static_cast<std::size_t>(
                           random.rangeInt(0, static_cast<int>(objects.size())))]
            .get();
    }

    // One change of a kind that adds to, takes from or reorders what a scan finds.
    void change() {
        // Two separate draws: both may give the same object, or one below the other, and both are
        // null when the list is empty.
        GameObject* o = pick();
        GameObject* other = pick();
        switch (random.rangeInt(0, 8)) {
        case 0: {
            GameObject& made =
                scene().CreateObject("Made", random.rangeInt(0, 2) ? other : nullptr);
            if (random.rangeInt(0, 2)) {
                probeOn(made, "made").traceSteps = false;
            }
            objects.emplace_back(&made);
            break;
        }
        case 1:
            if (o) {
                probeOn(*o, "added").traceSteps = false;
            }
            break;
        case 2:
            if (o) {
                o->SetParent(random.rangeInt(0, 3) ? other : nullptr);
            }
            break;
        case 3:
            if (o) {
                o->SetSiblingIndex(random.rangeInt(0, 4));
            }
            break;
        case 4:
            if (o) {
                engine.Destroy(*o);
            }
            break;
        case 5:
            if (o) {
                engine.DontDestroyOnLoad(*o);
            }
            break;
        case 6:
            if (o) {
                o->SetActive(!o->activeSelf());
            }
            break;
        default:
            if (GameObject* made = engine.Instantiate(crowd, {0.f, 0.f, 0.f})) {
                objects.emplace_back(made);
                // The hat goes on the list by itself, so later changes can move, hide or remove it
                // apart from its root.
                objects.emplace_back(made->child(0));
            }
            break;
        }
    }

    platform::Random random{5};
    std::vector<Ref<GameObject>> objects;
    // The probe sits on the child and not on the root, so a scan has to look below an instantiated
    // object.
    platform::ObjectTemplate crowd{"Crowd", [](platform::Scene& s) {
                                       GameObject& root = s.CreateObject("Crowd");
                                       GameObject& hat = s.CreateObject("Hat", &root);
                                       probeOn(hat, "hat").traceSteps = false;
                                       return &root;
                                   }};
};

// A scan kept across changes made outside and inside a step's walk, removals at the end of
// frames and scene loads finds, every time, exactly what a fresh walk finds, in its order.
TEST_F(ComponentScans, AgreeWithAWalkThroughEveryKindOfChange) {
    useScenes({"One", "Two"}, {[](platform::Scene& s) { probeOn(s.CreateObject("A"), "a"); },
                               [](platform::Scene& s) {
                                   s.CreateObject("B");
                                   probeOn(s.CreateObject("C"), "c");
                               }});
    for (int i = 0; i < 8; ++i) {
        objects.emplace_back(&scene().CreateObject("O" + std::to_string(i)));
    }
    platform::ComponentScan<CoreProbe> scan;
    CoreProbe& walker = probe("Walker");
    walker.traceSteps = false;
    // The walker must outlive the scene loads to go on making changes inside steps. It is not in
    // objects, so change() never picks it.
    engine.DontDestroyOnLoad(walker.gameObject());
    walker.onUpdate = [&](CoreProbe&) {
        change();
        EXPECT_EQ(scan.found(), walk()) << "inside a step";
    };
    for (int round = 0; round < 300; ++round) {
        // Rounds 49, 99, 149 and so on load a scene, and round / 50 % 2 makes the index alternate:
        // 49 gives 0, 99 gives 1, 149 gives 0.
        if (round % 50 == 49) {
            ASSERT_TRUE(engine.loadNow(round / 50 % 2).ok());
            ASSERT_EQ(scan.found(), walk()) << "after a scene load";
        }
        change();
        ASSERT_EQ(scan.found(), walk()) << "round " << round;
        if (round % 3 == 0) {
            engine.step(kFrame);
            ASSERT_EQ(scan.found(), walk()) << "after a frame, round " << round;
        }
    }
}

// A scan of a base class finds each object once, with the first component of any class of the
// kind in the object's own order, also while objects come, go, move and change scenes.
TEST_F(ComponentScans, OfABaseClassFindTheFirstComponentOfAnyClassOfTheKind) {
    useScenes({"One"},
              {[](platform::Scene& s) { s.CreateObject("Plain").AddComponent<BlueMarker>(); }});
    for (int i = 0; i < 8; ++i) {
        objects.emplace_back(&scene().CreateObject("O" + std::to_string(i)));
    }
    platform::ComponentScan<Marker> markers;
    platform::ComponentScan<RedMarker> reds;
    auto walkFor = [this]<class T>(T*) {
        std::vector<std::pair<GameObject*, T*>> out;
        engine.forEachObject([&](GameObject& o) {
            if (T* m = o.GetComponent<T>()) {
                out.emplace_back(&o, m);
            }
        });
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        if (round == 150) {
            ASSERT_TRUE(engine.loadNow(0).ok());
        }
        change();
        if (GameObject* o = pick()) {
            switch (random.rangeInt(0, 4)) {
            case 0:
                o->AddComponent<RedMarker>();
                break;
            case 1:
                o->AddComponent<BlueMarker>();
                break;
            case 2:
                o->AddComponent<Marker>();
                break;
            default:
                o->AddComponent<Unmarked>();
                break;
            }
        }
        ASSERT_EQ(markers.found(), walkFor(static_cast<Marker*>(nullptr)));
        ASSERT_EQ(reds.found(), walkFor(static_cast<RedMarker*>(nullptr)));
        if (round % 4 == 0) {
            engine.step(kFrame);
        }
    }
    EXPECT_FALSE(markers.found().empty());
}

} // namespace
} // namespace coretest
