/*
 * Puts the engine's two tag look-ups through a long seeded run of random scene changes and checks
 * them against a plain walk of the hierarchy. change() draws objects from a pool of references,
 * alters one and names what it did; agree() then compares the look-ups with walk(), order
 * included. Changes come both between frames and from an Update callback, so the answers must be
 * right while a step is still going through the objects. Frames and scene loads are mixed in to
 * cover removals.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"

#include <array>
#include <string_view>

namespace coretest {
namespace {

using platform::Ref;

constexpr std::array<std::string_view, 3> kTags = {"Enemy", "Player", "Untagged"};

class TagLookups : public CoreFixture {
protected:
    // What a look-up must give: the active objects not marked for removal that carry the tag,
    // depth first through the active scene, then the survivors.
    std::vector<GameObject*> walk(std::string_view tag) {
        std::vector<GameObject*> out;
        // A std::function has a name the lambda can capture, which lets it call itself for the
        // children.
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (o.activeInHierarchy() && !o.isDestroyed() && o.tag() == tag) {
                out.push_back(&o);
            }
            // Children are visited even when the parent does not match: a "Player" hat under an
            // "Enemy" root still has to be found.
            for (GameObject* c : o.children()) {
                visit(*c);
            }
        };
        for (platform::Scene* s : {&engine.activeScene(), &engine.survivorScene()}) {
            for (GameObject* r : s->roots()) {
                visit(*r);
            }
        }
        return out;
    }

    // Both look-ups against the walk, for every tag; the first disagreement is reported.
    ::testing::AssertionResult agree(const std::string& when) {
        for (std::string_view tag : kTags) {
            const std::vector<GameObject*> expected = walk(tag);
            // The vectors compare element by element, so the right objects in the wrong order fail
            // too.
            if (engine.FindGameObjectsWithTag(tag) != expected) {
                return ::testing::AssertionFailure()
                       << "FindGameObjectsWithTag(" << tag << ") " << when;
            }
            GameObject* first = expected.empty() ? nullptr : expected.front();
            if (engine.FindWithTag(tag) != first) {
                return ::testing::AssertionFailure() << "FindWithTag(" << tag << ") " << when;
            }
        }
        return ::testing::AssertionSuccess();
    }

    GameObject* pick() {
        // References that test false go first, so the index drawn below lands on one that still
        // gives an object. With none left there is no index to draw, hence the null.
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        if (objects.empty()) {
            return nullptr;
        }
        return objects[static_cast<std::size_t>(
                           random.rangeInt(0, static_cast<int>(objects.size())))]
            .get();
    }
    // The upper end is left out, so the draw is 0, 1 or 2 and fits the three tags.
    std::string_view anyTag() { return kTags[static_cast<std::size_t>(random.rangeInt(0, 3))]; }

    // One change of the kinds that move objects in or out of a look-up or reorder them.
    std::string change() {
        // The picks are independent: they may be the same object or one above the other, so
        // SetParent below is also asked for loops. Both are null when the pool is empty.
        GameObject* o = pick();
        GameObject* other = pick();
        // Draws 0 to 8. An 8 reaches the default, whose empty text tells the caller that nothing
        // was changed.
        switch (random.rangeInt(0, 9)) {
        case 0: {
            GameObject* parent = random.rangeInt(0, 2) ? other : nullptr;
            GameObject& made = scene().CreateObject("Made", parent);
            made.setTag(std::string(anyTag()));
            objects.emplace_back(&made);
            return "after CreateObject";
        }
        case 1:
            if (o) {
                o->setTag(std::string(anyTag()));
            }
            return "after setTag";
        case 2:
            if (o) {
                o->SetActive(!o->activeSelf());
            }
            return "after SetActive";
        case 3:
            if (o) {
                o->SetParent(random.rangeInt(0, 3) ? other : nullptr);
            }
            return "after SetParent";
        case 4:
            if (o) {
                // The index can be 0 to 3, which may lie past the last sibling.
                o->SetSiblingIndex(random.rangeInt(0, 4));
            }
            return "after SetSiblingIndex";
        case 5:
            if (o) {
                engine.Destroy(*o);
            }
            return "after Destroy";
        case 6:
            if (o) {
                engine.DontDestroyOnLoad(*o);
            }
            return "after DontDestroyOnLoad";
        case 7:
            // The braced list holds one pointer, so this runs once. The crowd is one level deep,
            // so the root and its direct children are all there is to add to the pool.
            for (GameObject* made : {engine.Instantiate(crowd, {0.f, 0.f, 0.f})}) {
                objects.emplace_back(made);
                for (GameObject* c : made->children()) {
                    objects.emplace_back(c);
                }
            }
            return "after Instantiate";
        default:
            return "";
        }
    }

    platform::Random random{11};
    // References rather than plain pointers, because frames and scene loads remove objects while
    // the pool still lists them.
    std::vector<Ref<GameObject>> objects;
    platform::ObjectTemplate crowd{"Crowd", [](platform::Scene& s) {
                                       GameObject& root = s.CreateObject("Crowd");
                                       root.setTag("Enemy");
                                       s.CreateObject("Hat", &root).setTag("Player");
                                       s.CreateObject("Shoe", &root).setTag("Enemy");
                                       return &root;
                                   }};
};

// Changes from outside the frame, from inside a step's walk (where a changed hierarchy must not
// be rebuilt under the walk), removals at the end of frames and scene loads, all seen at once.
TEST_F(TagLookups, AgreeWithAWalkOfTheScenesThroughEveryKindOfChange) {
    useScenes({"One", "Two"}, {[](platform::Scene& s) { s.CreateObject("A").setTag("Enemy"); },
                               [](platform::Scene& s) {
                                   s.CreateObject("B").setTag("Player");
                                   s.CreateObject("C").setTag("Enemy");
                               }});
    platform::Scene scratch(engine, -1, "Scratch"); // objects of no scene of the engine
    scratch.CreateObject("Loose").setTag("Enemy");
    for (int i = 0; i < 12; ++i) {
        objects.emplace_back(&scene().CreateObject("O" + std::to_string(i)));
        objects.back()->setTag(std::string(kTags[static_cast<std::size_t>(i % 3)]));
    }
    CoreProbe& walker = probe("Walker");
    walker.traceSteps = false;
    // The walker has to outlive the scene loads below, or its callback would stop. It is not in
    // the pool, so change() never picks it.
    engine.DontDestroyOnLoad(walker.gameObject());
    int inWalk = 0;
    walker.onUpdate = [&](CoreProbe&) {
        for (int i = 0; i < 3; ++i) {
            const std::string what = change();
            if (!what.empty()) {
                ++inWalk;
                EXPECT_TRUE(agree(what + " inside a step"));
            }
        }
    };
    for (int round = 0; round < 300; ++round) {
        // Loads fall on rounds 49, 99, 149 and so on; round / 50 % 2 gives 0, 1, 0, so the two
        // scenes alternate.
        if (round % 50 == 49) {
            ASSERT_TRUE(engine.loadNow(round / 50 % 2).ok());
            ASSERT_TRUE(agree("after a scene load"));
        }
        const std::string what = change();
        ASSERT_TRUE(agree(what));
        if (round % 4 == 0) {
            engine.step(kFrame);
            ASSERT_TRUE(agree("after a frame"));
        }
    }
    // Rounds 0, 4, ... 296 make 75 frames with three tries each, 225 in all, of which about one in
    // nine does nothing. The bound shows that the callback really ran.
    EXPECT_GT(inWalk, 100);
}

} // namespace
} // namespace coretest
