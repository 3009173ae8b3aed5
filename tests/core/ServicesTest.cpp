/*
 * Covers services that game code reaches from anywhere: lookup by tag, the queue that carries work
 * from other threads to the game thread, log capture and random numbers. Tag lookups follow scene
 * order and skip inactive and marked objects. Posted work is stored until a fixed point in the
 * next frame, which is why the threading tests join their threads first and step afterwards. The
 * random tests combine hard bounds with checks that the draws cover the range.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Subsystem.hpp"

#include <climits>
#include <set>
#include <thread>

namespace coretest {
namespace {

using platform::Random;

class Tags : public CoreFixture {};

TEST_F(Tags, FirstActiveObjectInSceneOrderWins) {
    GameObject& a = scene().CreateObject("A");
    GameObject& b = scene().CreateObject("B");
    GameObject& c = scene().CreateObject("C", &b);
    GameObject& d = scene().CreateObject("D");
    GameObject& survivor = scene().CreateObject("Survivor");
    engine.DontDestroyOnLoad(survivor);
    GameObject& late = scene().CreateObject("Late");
    // B stays untagged although its child C is tagged, so the search has to go below objects that
    // do not match.
    for (GameObject* o : {&a, &c, &d, &survivor, &late}) {
        o->setTag("Enemy");
    }
    d.SetActive(false);
    EXPECT_EQ(b.tag(), "Untagged");
    // Depth first through the active scene, then the survivors.
    EXPECT_EQ(engine.FindGameObjectsWithTag("Enemy"),
              (std::vector<GameObject*>{&a, &c, &late, &survivor}));
    EXPECT_EQ(platform::FindWithTag("Enemy"), &a);

    a.SetActive(false);
    EXPECT_EQ(platform::FindWithTag("Enemy"), &c);
    b.SetActive(false); // hides c with it
    EXPECT_EQ(platform::FindWithTag("Enemy"), &late);
    // No frame runs in this test, so Late still exists from here on but already counts as gone for
    // lookups.
    engine.Destroy(late); // marked objects are not found any more
    EXPECT_EQ(platform::FindWithTag("Enemy"), &survivor);
    survivor.setTag("Player");
    EXPECT_EQ(platform::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(platform::FindGameObjectsWithTag("Player"), std::vector<GameObject*>{&survivor});

    b.SetActive(true);
    late.SetSiblingIndex(0);
    c.SetParent(nullptr);
    c.SetSiblingIndex(0);
    // The top level now reads C, Late, A, B, D. Late is marked and A and D are inactive.
    EXPECT_EQ(platform::FindWithTag("Enemy"), &c);
}

// Notes where in the frame it is, in the same journal as the probes.
class FrameMarks : public platform::Subsystem {
public:
    void lateUpdate(float) override { CoreProbe::journal().push_back("sys:lateUpdate"); }
    void render() override { CoreProbe::journal().push_back("sys:render"); }
};

class MainThread : public CoreFixture {};

TEST_F(MainThread, EventsFromOtherThreadsRunInTheFrameAfterRemovalsInPostingOrder) {
    engine.addSubsystem(std::make_unique<FrameMarks>());
    CoreProbe& doomed = probe("Doomed");
    engine.step(0.f);
    take();
    // Marks the probe as late as a component can within the steps, so the event shows on which
    // side of the removal the queue is emptied.
    doomed.onLateUpdate = [](CoreProbe& self) { platform::Destroy(self.gameObject()); };
    platform::Ref<GameObject> target = &doomed.gameObject();

    std::vector<int> order; // touched on the game thread only
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            // The captured locals are only touched when the event runs, on the game thread. The
            // poster thread reads nothing but i, which is copied.
            engine.mainThreadQueue().post([&order, &target, i] {
                if (i == 0) {
                    CoreProbe::journal().push_back(target ? "event: target alive"
                                                          : "event: target gone");
                }
                order.push_back(i);
            });
        }
    });
    // With the thread joined, all 100 events are queued before the frame and none can arrive while
    // it runs.
    poster.join();
    EXPECT_TRUE(order.empty());
    engine.step(kFrame);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    // The order within a frame is component LateUpdate, subsystem lateUpdate, removals, posted
    // events, render.
    EXPECT_EQ(take(),
              (Lines{"Doomed:Update", "Doomed:LateUpdate", "sys:lateUpdate", "Doomed:OnDisable",
                     "Doomed:OnDestroy", "event: target gone", "sys:render"}));
    EXPECT_TRUE(engine.mainThreadQueue().empty());
}

TEST_F(MainThread, EventsFromSeveralThreadsKeepEachThreadsOrderAndLatePostsWait) {
    std::vector<std::pair<int, int>> seen;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop variable changes while the threads run. The vector needs no
        // lock, as it is filled only while the game thread empties the queue.
        posters.emplace_back([this, t, &seen] {
            for (int i = 0; i < 200; ++i) {
                engine.mainThreadQueue().post([t, i, &seen] { seen.emplace_back(t, i); });
            }
        });
    }
    for (auto& p : posters) {
        p.join();
    }
    bool ranLate = false;
    engine.mainThreadQueue().post(
        [this, &ranLate] { engine.mainThreadQueue().post([&ranLate] { ranLate = true; }); });
    engine.step(kFrame);
    ASSERT_EQ(seen.size(), 800u);
    int next[4] = {0, 0, 0, 0};
    // Threads may interleave freely, so each has its own counter: after (2, 0) the next pair with
    // t = 2 has to be (2, 1).
    for (auto [t, i] : seen) {
        EXPECT_EQ(i, next[t]++);
    }
    EXPECT_FALSE(ranLate); // posted while draining: next frame
    engine.step(kFrame);
    EXPECT_TRUE(ranLate);
}

TEST(LogCaptureTest, CollectsLinesFromEveryThreadWhileItLives) {
    platform::Log::write("before");
    platform::LogCapture outer;
    {
        platform::LogCapture inner;
        platform::Log::write("Count = 3");
        // Joining at once fixes the position of this line between the two others.
        std::thread([] { platform::Log::write("from a thread"); }).join();
        platform::Log::write("Count = 3");
        EXPECT_EQ(inner.lines(), (Lines{"Count = 3", "from a thread", "Count = 3"}));
        EXPECT_EQ(inner.count("Count = 3"), 2u);
        EXPECT_TRUE(inner.contains("from a thread"));
        // contains() compares whole lines, so the beginning of "Count = 3" is no match.
        EXPECT_FALSE(inner.contains("Count ="));
        inner.clear();
        EXPECT_TRUE(inner.lines().empty());
    }
    platform::Log::write("after");
    // The outer capture received the same lines as the inner one and was untouched by its clear().
    // "before" is missing because it was written before the capture existed.
    EXPECT_EQ(outer.lines(), (Lines{"Count = 3", "from a thread", "Count = 3", "after"}));
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
    auto draws = [](std::uint64_t seed) {
        // Building an engine seeds the static Random functions. Each call has its own engine, so
        // the second run with seed 7 starts afresh.
        platform::Engine engine(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.f, 1.f));
            out.push_back(Random::value());
        }
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));

    platform::Engine engine(3);
    Random::InitState(99);
    // With 2^30 possible values, equal draws by mere chance are next to impossible.
    const int first = Random::Range(0, 1 << 30);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

TEST(RandomTest, IntegerRangesExcludeTheMaximumAndCoverTheRest) {
    struct Case {
        int min;
        int max;
    };
    Random random(5);
    // The number of distinct values must equal max - min: {-5, 5} gives ten, -5 to 4, and {10, 11}
    // gives only 10. Against 2000 draws a missing value would be no accident.
    for (const Case& c : {Case{0, 3}, Case{-5, 5}, Case{10, 11}, Case{-2, -1}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = random.rangeInt(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so working it out in
        // plain int would overflow.
        int v = random.rangeInt(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
    // An empty or reversed range gives back the minimum.
    EXPECT_EQ(random.rangeInt(4, 4), 4);
    EXPECT_EQ(random.rangeInt(4, 2), 4);
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
    struct Case {
        float min;
        float max;
    };
    Random random(11);
    for (const Case& c : {Case{0.f, 1.f}, Case{-3.f, -2.5f}, Case{-100.f, 100.f}, Case{2.f, 2.f}}) {
        // Starting each at the opposite end means the first draw replaces both. In the {2, 2} case
        // both stay at 2 and the spread checks compare 0 with 0.
        float lo = c.max;
        float hi = c.min;
        for (int i = 0; i < 5000; ++i) {
            float v = random.rangeFloat(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Draws spread over the range rather than bunching at one end.
        EXPECT_LE(lo - c.min, (c.max - c.min) * 0.01f);
        // For -100 to 100 the margin is 2, so among 5000 draws some must lie below -98 and some
        // above 98.
        EXPECT_LE(c.max - hi, (c.max - c.min) * 0.01f);
    }
    for (int i = 0; i < 1000; ++i) {
        float v = random.value01();
        ASSERT_GE(v, 0.f);
        // Unlike rangeFloat, whose maximum is allowed above, value01 must stay below 1.
        ASSERT_LT(v, 1.f);
    }
}

} // namespace
} // namespace coretest
