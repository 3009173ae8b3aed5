/*
 * Checks the easing curves as plain functions, then the tweens that use them, by stepping an
 * engine in fixed frames and comparing positions, scales and callback counts with values worked
 * out by hand. A tween is started through a static call, tuned by chained setters on the returned
 * handle, and moved on by the tween system as the engine steps. The expectations therefore depend
 * on how many frames have run before them, and changing a frame count or a duration shifts the
 * numbers that follow. The last test leaves the tween system out and expects tweens to do nothing.
 */
#include "platform/tween/Tween.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Image.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Twenty frames make one second, so a 0.5 s cycle is ten frames and the expected values can be
// worked out by counting frames.
constexpr float kDt = 0.05f;

// An engine with a tween system and one object to animate. The engine is declared first because
// the two references after it are initialised from it.
class TweenTest : public ::testing::Test {
protected:
    Engine engine{7};
    TweenSystem& tweens = engine.addSubsystem(std::make_unique<TweenSystem>());
    GameObject& obj = engine.activeScene().CreateObject("box");

    // Shake and punch tests pass a smaller dt, to sample the motion finely enough to catch its
    // peaks.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            engine.step(dt);
        }
    }
    float x() const { return obj.localPosition().x; }
};

// ---------------------------------------------------------------------------------------------

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // The ends are compared exactly, since a tween has to land on its end value without a rounding
    // error. Progress outside 0 to 1 is held at the nearer end: -0.5 gives 0 and 2 gives 1.
    for (Ease e : kAllEases) {
        SCOPED_TRACE(easeName(e));
        EXPECT_EQ(evaluateEase(e, 0.f), 0.f);
        EXPECT_EQ(evaluateEase(e, 1.f), 1.f);
        EXPECT_EQ(evaluateEase(e, -0.5f), 0.f);
        EXPECT_EQ(evaluateEase(e, 2.f), 1.f);
        // Close to the ends the curve is close to them too (no jump onto the pinned value).
        EXPECT_NEAR(evaluateEase(e, 1e-4f), 0.f, 0.02f);
        EXPECT_NEAR(evaluateEase(e, 1.f - 1e-4f), 1.f, 0.02f);
    }
}

// Samples points whose values can be worked out by hand, to tell the curves apart where the test
// of the ends can't.
TEST(Ease, CurvesHaveTheirShape) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // For example, InOutQuad at 0.25 is 2 x 0.25 x 0.25 = 0.125, and OutExpo at 0.5 is 1 - 2^-5 =
    // 0.96875. Out curves mirror their In curves: InBack gives -0.0876975 at 0.5 and OutBack gives
    // 1.0876975. Back and elastic values may lie outside 0 to 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::InBounce, 1.f - 1.f / 2.75f, 0.f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::InElastic, 0.9f, -0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(easeName(c.ease));
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.value, 1e-4f);
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(TweenTest, EndsExactlyOnItsEndValueAndCompletesOnce) {
    // Runs the same check on each kind of tween. The start and atEnd functions hold references to
    // the locals here, so image and value must exist before the list is built.
    auto image = &obj.AddComponent<Image>();
    float value = 0.f;
    struct Case {
        std::string name;
        std::function<Tween()> start;
        std::function<bool()> atEnd;
    };
    const glm::vec3 to(0.7f, 0.3f, -1.1f);
    const std::vector<Case> cases = {
        {"Move", [&] { return Tween::Move(obj, to, 0.55f); }, [&] { return obj.position() == to; }},
        {"LocalMove", [&] { return Tween::LocalMove(obj, to, 0.55f); },
         [&] { return obj.localPosition() == to; }},
        {"LocalMoveY", [&] { return Tween::LocalMoveY(obj, -0.4323728f, 0.55f); },
         [&] { return obj.localPosition().y == -0.4323728f; }},
        {"Scale", [&] { return Tween::Scale(obj, 0.1f, 0.55f); },
         [&] { return obj.localScale() == glm::vec3(0.1f); }},
        {"Rotate",
         [&] {
             return Tween::Rotate(obj, {0.f, 90.f, 0.f}, 0.55f);
         },
         [&] {
             // The transform normalises what it is given, which may move the last bit.
             return std::abs(glm::dot(obj.rotation(), quatFromEuler({0.f, 90.f, 0.f}))) >
                    1.f - 1e-6f;
         }},
        {"Fill", [&] { return Tween::Fill(*image, 0.f, 0.55f); },
         [&] { return image->fillAmount == 0.f; }},
        {"Float",
         [&] {
             return Tween::Float(
                 obj, [&](float v) { value = v; }, 0.1f, 0.7f, 0.55f);
         },
         [&] { return value == 0.7f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the object back away from the end values. Without this LocalMove would start where
        // Move had left the object, and atEnd would already be true in the middle of the tween.
        obj.setLocalPosition(glm::vec3(3.f));
        obj.setLocalScale(glm::vec3(1.f));
        image->fillAmount = 1.f;
        int completions = 0;
        // OutElastic overshoots and swings around the end value, so landing on it exactly shows
        // that the end is set outright.
        Tween t = c.start().SetEase(Ease::OutElastic).OnComplete([&] {
            EXPECT_TRUE(c.atEnd()) << "the end value is set before the completion runs";
            ++completions;
        });
        // 0.25 s of the 0.55 s have passed, so the tween must still be under way.
        frames(5);
        EXPECT_TRUE(t.isActive());
        EXPECT_FALSE(c.atEnd());
        frames(7); // 0.6 s
        EXPECT_TRUE(c.atEnd());
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.isActive());
        // Another half second, in which a finished tween must not complete again.
        frames(10);
        EXPECT_EQ(completions, 1);
    }
}

// Four frames are 0.2 s, a fifth of the way, so x is 2. At half time scale the next four add only
// 0.1 s, and x reaches 3 instead of 4.
TEST_F(TweenTest, LinearProgressFollowsGameTime) {
    Tween::LocalMove(obj, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
    frames(4);
    EXPECT_NEAR(x(), 2.f, 1e-4f);
    engine.setTimeScale(0.5f);
    frames(4);
    EXPECT_NEAR(x(), 3.f, 1e-4f);
}

// One cycle goes from 0 to 10 in ten frames. Restart jumps back to 0 for each cycle, Yoyo runs
// every second cycle backwards, and Incremental starts each cycle where the last one ended. An
// even number of Yoyo cycles thus ends at 0 and an odd number at 10.
TEST_F(TweenTest, LoopsRestartGoBackAndForthOrAddUp) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAHalf; // x after 1.5 cycles
        float end;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, 5.f, 10.f},      {LoopType::Yoyo, 2, 5.f, 0.f},
        {LoopType::Yoyo, 3, 5.f, 10.f},         {LoopType::Incremental, 2, 15.f, 20.f},
        {LoopType::Incremental, 3, 15.f, 30.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " x" << c.loops);
        obj.setLocalPosition(glm::vec3(0.f));
        int completions = 0;
        Tween::LocalMove(obj, {10.f, 0.f, 0.f}, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { ++completions; });
        // On the boundary between two cycles the end value of the first must show, not the start
        // of the second, even for Restart.
        frames(10); // one cycle: on the end value
        EXPECT_NEAR(x(), 10.f, 1e-4f);
        frames(5);
        EXPECT_NEAR(x(), c.atOneAndAHalf, 1e-4f);
        // Runs well past the end, 35 frames in total for a tween of two loops that needs 20, so a
        // second completion would be counted.
        frames(10 * c.loops);
        EXPECT_EQ(x(), c.end);
        EXPECT_EQ(completions, 1);
    }
}

// A loop count of -1 repeats without end. The 200 frames cover ten cycles of one second, and the
// largest scale may not grow from cycle to cycle: it stays within 1 plus the punch of 0.1.
TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
    bool completed = false;
    Tween t = Tween::PunchScale(obj, glm::vec3(0.1f), 1.f, 1, 1.f)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { completed = true; });
    float biggest = 0.f;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        biggest = std::max(biggest, obj.localScale().x);
    }
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(completed);
    EXPECT_GT(biggest, 1.05f);
    EXPECT_LE(biggest, 1.1f + 1e-5f);
}

TEST_F(TweenTest, DelayWaitsBeforeTheFirstCycleOnlyAndTheStartIsTakenAfterIt) {
    Tween::LocalMove(obj, {10.f, 0.f, 0.f}, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .SetLoops(2, LoopType::Restart);
    // 0.45 s have passed, one frame short of the delay.
    frames(9);
    EXPECT_EQ(x(), 0.f);
    obj.setLocalPosition({4.f, 0.f, 0.f}); // moved while the tween waits
    frames(6);                             // 0.25 s into the first cycle
    // Halfway from 4 to 10 is 7. A start taken when the tween was created would give 5 here.
    EXPECT_NEAR(x(), 7.f, 1e-4f);
    // Had the delay been repeated, the tween would still be waiting at this point. Reading 7 again
    // also shows that the second cycle keeps the start of 4.
    frames(5 + 5); // the second cycle follows at once: halfway through it
    EXPECT_NEAR(x(), 7.f, 1e-4f);
    frames(5);
    EXPECT_EQ(x(), 10.f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// SetUpdate(true) puts the second tween on real time. During the 30 frozen frames, 1.5 s, it
// finishes its one second while the other stays at x = 1, still playing. The last 18 frames give
// that one its remaining 0.9 s.
TEST_F(TweenTest, TimeScaleZeroFreezesExceptRealTimeTweens) {
    GameObject& other = engine.activeScene().CreateObject("other");
    Tween scaled = Tween::LocalMove(obj, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
    Tween::LocalMove(other, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    frames(2);
    engine.setTimeScale(0.f);
    frames(30);
    EXPECT_NEAR(x(), 1.f, 1e-4f);
    EXPECT_TRUE(scaled.isPlaying());
    EXPECT_EQ(other.localPosition().x, 10.f);
    engine.setTimeScale(1.f);
    frames(18);
    EXPECT_EQ(x(), 10.f);
}

// Elasticity decides whether the scale also swings below its resting value of 2: with 1 it does,
// with 0 it only swings above.
TEST_F(TweenTest, PunchSwingsBothWaysAndReturnsToTheOriginalScale) {
    struct Case {
        float elasticity;
        bool swingsBack;
    };
    for (const auto& c : {Case{1.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.elasticity);
        obj.setLocalScale(glm::vec3(2.f));
        bool done = false;
        Tween::PunchScale(obj, glm::vec3(0.2f), 0.5f, 10, c.elasticity)
            .SetEase(Ease::Linear)
            .OnComplete([&] { done = true; });
        // Both extremes start at the resting scale, so lo is still exactly 2 if the scale never
        // dips.
        float lo = 2.f, hi = 2.f;
        while (!done) {
            frames(1, 0.005f);
            lo = std::min(lo, obj.localScale().x);
            hi = std::max(hi, obj.localScale().x);
        }
        EXPECT_EQ(obj.localScale(), glm::vec3(2.f));
        EXPECT_GT(hi, 2.15f);
        EXPECT_LE(hi, 2.2f);
        if (c.swingsBack) {
            EXPECT_LT(lo, 1.9f);
        } else {
            EXPECT_EQ(lo, 2.f);
        }
    }
}

// Shakes position and scale of the same object at once, which must not disturb each other. The 200
// steps of 0.005 s cover the full second, after which both are back at their starting values
// exactly.
TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndEndsWhereItBegan) {
    obj.setLocalPosition({1.f, 2.f, 3.f});
    obj.setLocalScale(glm::vec3(1.f));
    const glm::vec3 strength(0.8f, 0.3f, 0.f);
    Tween::ShakePosition(obj, 1.f, strength, 20, 90.f, false).SetEase(Ease::InOutBounce);
    Tween::ShakeScale(obj, 1.f, 0.8f, 8, 45.f);
    glm::vec3 reach(0.f);
    for (int i = 0; i < 200; ++i) {
        frames(1, 0.005f);
        const glm::vec3 d = glm::abs(obj.localPosition() - glm::vec3(1.f, 2.f, 3.f));
        reach = glm::max(reach, d);
        ASSERT_LE(d.x, strength.x + 1e-5f);
        ASSERT_LE(d.y, strength.y + 1e-5f);
        // The strength along z is 0, so no movement at all is allowed there, not even a rounding
        // error.
        ASSERT_EQ(d.z, 0.f);
        const glm::vec3 s = glm::abs(obj.localScale() - glm::vec3(1.f));
        ASSERT_LE(std::max({s.x, s.y, s.z}), 0.8f + 1e-5f);
    }
    // Shows that the object really shook, since one standing still would pass the limits above.
    EXPECT_GT(reach.x, 0.3f);
    EXPECT_EQ(obj.localPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(obj.localScale(), glm::vec3(1.f));
}

TEST_F(TweenTest, DestroyingTheTargetMidTweenEndsItWithoutCompleting) {
    GameObject& doomed = engine.activeScene().CreateObject("doomed");
    auto& image = doomed.AddComponent<Image>();
    int completions = 0;
    Tween move = Tween::Move(doomed, glm::vec3(5.f), 1.f).OnComplete([&] { ++completions; });
    Tween::ShakeScale(doomed, 1.f).OnComplete([&] { ++completions; });
    Tween::Fill(image, 0.f, 1.f).OnComplete([&] { ++completions; });
    Tween::Float(
        doomed, [&](float) { ++completions; }, 0.f, 1.f, 1.f);
    frames(3);
    // The Float tween's setter raises this counter on its updates too, so it is cleared here. From
    // now on any call, update or completion, counts as a failure.
    completions = 0;
    Destroy(doomed);
    frames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.isActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
    move.SetDelay(1.f).Kill(true); // a stale handle is harmless
}

TEST_F(TweenTest, KillEndsOneTweenOrEveryTweenOfATarget) {
    GameObject& other = engine.activeScene().CreateObject("other");
    int completions = 0;
    Tween a = Tween::LocalMove(obj, {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    Tween b = Tween::Scale(obj, 3.f, 1.f).OnComplete([&] { ++completions; });
    Tween c = Tween::Scale(other, 3.f, 1.f).OnComplete([&] { ++completions; });
    frames(2);
    a.Kill(true); // jumps to the end and completes
    EXPECT_EQ(x(), 10.f);
    EXPECT_EQ(completions, 1);
    // Only b is left on obj, as a has already ended. KillTarget leaves b where it is and runs no
    // completion, unlike Kill(true).
    EXPECT_EQ(Tween::KillTarget(obj), 1);
    frames(30);
    EXPECT_FALSE(b.isActive());
    EXPECT_LT(obj.localScale().x, 3.f);
    EXPECT_EQ(other.localScale(), glm::vec3(3.f));
    // The two completions are those of a, killed with completion, and c, which ran to its end.
    EXPECT_EQ(completions, 2);
}

// Completions run while the system is going through its tweens, and here they add and remove
// tweens at that moment. The second one also kills its own target with completion, which must not
// run it again, or "second" would be listed twice.
TEST_F(TweenTest, CompletionMayStartAndKillTweens) {
    GameObject& other = engine.activeScene().CreateObject("other");
    Tween victim = Tween::LocalMove(other, {10.f, 0.f, 0.f}, 5.f);
    std::vector<std::string> order;
    Tween::LocalMove(obj, {1.f, 0.f, 0.f}, 0.2f).OnComplete([&] {
        order.push_back("first");
        victim.Kill();
        Tween::LocalMove(obj, {2.f, 0.f, 0.f}, 0.2f).OnComplete([&] {
            order.push_back("second");
            Tween::KillTarget(obj, true);
        });
    });
    frames(20);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(x(), 2.f);
    EXPECT_FALSE(victim.isActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Uses no fixture, because the fixture adds the tween system. Starting a tween must then give an
// inactive handle whose setters can still be chained, and the completion fails the test if it is
// called.
TEST(TweenWithoutSystem, NothingMovesAndNothingBreaks) {
    Engine engine;
    GameObject& obj = engine.activeScene().CreateObject("a");
    Tween t = Tween::Scale(obj, 2.f, 0.1f).SetLoops(-1).OnComplete([] { FAIL(); });
    engine.run(1.f);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(obj.localScale(), glm::vec3(1.f));
}

} // namespace
