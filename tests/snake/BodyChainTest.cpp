/*
 * Tests how the body segments trail the head: the damping formula on its own first, then chains of
 * segments in a scene built by the fixture. A test switches on the followers it needs, moves the
 * head or places a segment, steps frames and compares positions. Contact handlers are called
 * directly, so hazards, shrink zones and the pole top need no real overlap. Tests that loop over
 * whole scenes must clear the old one before building again.
 */
#include "SnakeFixture.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace snake_test {
namespace {

// Values worked out by hand from the critically damped approach (T = 0.05 s, dt = 1/60 s, so
// omega = 40 and k = 0.5129179).
struct SmoothCase {
    const char* name;
    glm::vec3 from, goal, velocity;
    float smoothTime, maxSpeed;
    // The state after a single step of dt.
    glm::vec3 expectPos, expectVelocity;
};

TEST(SmoothDamp, FollowsTheDampedApproachWithItsCapAndNeverOvershoots) {
    const float dt = 1.f / 60.f;
    // For the first case the gap is 1 and omega x dt is 40 / 60 = 0.6667. The position is 1 -
    // 1.6667 x 0.5129179 = 0.1451368 and the velocity 40 x 0.6667 x 0.5129179 = 13.6778. In the
    // capped case the gap of 5 shrinks to 2 x 0.05 = 0.1, so the step is a tenth of the first one,
    // along the direction (0.6, 0, 0.8).
    const SmoothCase cases[] = {
        {"free",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 0},
         0.05f,
         1000.f,
         {0, 0, 0.1451368f},
         {0, 0, 13.677812f}},
        {"carried velocity",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 5},
         0.05f,
         1000.f,
         {0, 0, 0.1878799f},
         {0, 0, 14.532675f}},
        {"gap capped at speed times time",
         {0, 0, 0},
         {3, 0, 4},
         {0, 0, 0},
         0.05f,
         2.f,
         glm::vec3(0.6f, 0, 0.8f) * 0.01451368f,
         glm::vec3(0.6f, 0, 0.8f) * 1.3677812f},
        {"smoothing time at least 0.0001",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 0},
         0.f,
         1000.f,
         {0, 0, 0.0999962f},
         {0, 0, 0.0761263f}},
        {"overshoot lands on the goal and stops",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 200},
         0.05f,
         1000.f,
         {0, 0, 1},
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SmoothDamp reads the velocity from this variable and writes the new one back, so every
        // case needs its own copy.
        glm::vec3 u = c.velocity;
        const glm::vec3 p =
            FollowObject::SmoothDamp(c.from, c.goal, u, c.smoothTime, c.maxSpeed, dt);
        for (int axis = 0; axis < 3; ++axis) {
            // The velocities are roughly a hundred times larger than the positions, so their
            // tolerance is wider by the same factor.
            EXPECT_NEAR(p[axis], c.expectPos[axis], 2e-6f);
            EXPECT_NEAR(u[axis], c.expectVelocity[axis], 2e-4f);
        }
    }
}

using BodyChain = SnakeFixture;

// The limit is inclusive: at exactly one joint the segment moves. The next smaller float, from
// nextafter, already keeps it still.
TEST_F(BodyChain, ASegmentMovesOnlyOnceAWholeJointBehind) {
    struct Case {
        const char* name;
        float gap;
        bool moves;
    };
    const Case cases[] = {
        {"exactly one joint", kJoint, true},
        {"a hair closer", std::nextafter(kJoint, 0.f), false},
        {"well closer", 0.3f, false},
    };
    build();
    FollowObject* follow = segments[0]->GetComponent<FollowObject>();
    follow->setEnabled(true);
    frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 start = head->position() - glm::vec3(0.f, 0.f, c.gap);
        segments[0]->setPosition(start);
        // Rounding in the subtraction above could push the boundary case to the wrong side, so the
        // distance is confirmed exactly before the frame runs.
        ASSERT_EQ(glm::distance(start, head->position()), c.gap);
        frame();
        EXPECT_EQ(segments[0]->position() != start, c.moves);
    }
}

TEST_F(BodyChain, JointDistanceSetsTheRestingLengthOfTheSameChain) {
    build();
    for (GameObject* seg : segments) {
        seg->GetComponent<FollowObject>()->setEnabled(true);
    }
    frame();
    // Moves the head forward at 3 units a second and returns the straight distance from head to
    // tail. On the way out it checks that no joint ended longer than the configured distance,
    // apart from a small rounding allowance.
    auto crawl = [&](float secondsToRun) {
        for (int i = 0; i < static_cast<int>(secondsToRun / kDt); ++i) {
            head->setPosition(head->position() + glm::vec3(0.f, 0.f, 3.f * kDt));
            frame();
        }
        float longest = 0.f;
        GameObject* ahead = head;
        for (GameObject* seg : segments) {
            longest = std::max(longest, glm::distance(seg->position(), ahead->position()));
            ahead = seg;
        }
        EXPECT_LT(longest, gm->minDistBtwSnakeBodyJoints + 1e-4f);
        return glm::distance(head->position(), segments.back()->position());
    };
    const float shortLength = crawl(4.f);
    // The distance is changed on a living chain, so followers have to read it while running and
    // not just at their start. The second crawl is twice as long to give the tail time to open
    // out.
    gm->minDistBtwSnakeBodyJoints = 2.f * kJoint;
    const float longLength = crawl(8.f);
    // Asks for clear growth and not an exact doubling, since a joint may rest anywhere up to its
    // limit.
    EXPECT_GT(longLength, 1.6f * shortLength);
    EXPECT_EQ(segments.size(), static_cast<std::size_t>(kSegments));
}

// A segment flagged as hit ignores the joint distance and closes right up to the one ahead. The
// first frame covers exactly one step; three more bring it onto the target, where it stops without
// running past.
TEST_F(BodyChain, CollapsedSegmentSlidesInAtFiveTimesBodySpeedAndRests) {
    build();
    FollowObject* follow = segments[3]->GetComponent<FollowObject>();
    follow->isHitByBlock = true;
    follow->setEnabled(true);
    const glm::vec3 ahead = segments[2]->position();
    segments[3]->setPosition(ahead - glm::vec3(0.f, 0.f, 0.4f));
    frame();
    const float step = gm->snakeBodyFollowSpeed * 5.f * kDt;
    EXPECT_NEAR(glm::distance(segments[3]->position(), ahead), 0.4f - step, 1e-5f);
    frame(3);
    EXPECT_EQ(segments[3]->position(), ahead);
}

TEST_F(BodyChain, InTheAirSegmentsFallTowardsTheirTargetAtAFixedSpeed) {
    // Two very different body speeds must give the same fall, 10 units a second: one frame takes
    // the gap from 2 to 2 - 10 / 60 = 1.8333.
    for (const float bodySpeed : {1.f, 20.f}) {
        SCOPED_TRACE(bodySpeed);
        // The stored pointers go before their objects do. The root list is copied so that
        // destroying objects cannot disturb the loop, and the frame after it lets the destruction
        // complete before the next build.
        segments.clear();
        for (GameObject* o : std::vector<GameObject*>(engine.activeScene().roots())) {
            Destroy(*o);
        }
        frame();
        build();
        gm->snakeBodyFollowSpeed = bodySpeed;
        ground->SetActive(false);
        FollowObject* follow = segments[0]->GetComponent<FollowObject>();
        follow->setEnabled(true);
        segments[0]->setPosition(head->position() - glm::vec3(0.f, 0.f, 2.f));
        frame();
        ASSERT_FALSE(movement->isGrounded);
        EXPECT_NEAR(glm::distance(segments[0]->position(), head->position()), 2.f - 10.f * kDt,
                    1e-5f);
    }
}

// The shield is shared by the body: a hit on segment 4 also protects segment 7. At 0.9 s a new
// contact still costs nothing; at 1.05 s the shield is down and the next one counts.
TEST_F(BodyChain, HazardsCostLengthOnceASecondForTheWholeBody) {
    GameObject* spikes = nullptr;
    build([&](Scene& s) {
        spikes = &s.CreateObject("Spikes");
        spikes->setTag("Enemy");
    });
    frame();
    segments[4]->GetComponent<FollowObject>()->OnTriggerEnter(*spikes);
    segments[7]->GetComponent<FollowObject>()->OnTriggerEnter(*spikes);
    EXPECT_EQ(gm->count, gm->countIncrementFactor);
    EXPECT_TRUE(movement->isResisting);
    seconds(0.9f);
    segments[7]->GetComponent<FollowObject>()->OnTriggerEnter(*spikes);
    EXPECT_EQ(gm->count, gm->countIncrementFactor);
    seconds(0.15f);
    EXPECT_FALSE(movement->isResisting);
    segments[7]->GetComponent<FollowObject>()->OnTriggerEnter(*spikes);
    EXPECT_EQ(gm->count, 2 * gm->countIncrementFactor);

    // The head itself has no shield.
    movement->OnTriggerEnter(*spikes);
    EXPECT_EQ(gm->count, 3 * gm->countIncrementFactor);
}

TEST_F(BodyChain, ShrinkZonePullsSegmentsFromThirdToBeforeItsIdForOneSecond) {
    struct Case {
        int id;
        int firstPulled, endPulled; // [first, end)
    };
    // Pulling starts at index 2 and stops before the id, capped at the number of segments. Id 5
    // pulls 2, 3 and 4; ids 2 and 0 pull nothing; id 100 pulls everything from index 2 on.
    const Case cases[] = {{5, 2, 5}, {2, 0, 0}, {0, 0, 0}, {100, 2, kSegments}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        segments.clear();
        for (GameObject* o : std::vector<GameObject*>(engine.activeScene().roots())) {
            Destroy(*o);
        }
        frame();
        GameObject* zone = nullptr;
        build([&](Scene& s) {
            zone = &s.CreateObject("Funnel");
            zone->setTag("Shrink");
            zone->setPosition({2.f, 0.5f, -3.f});
            zone->AddComponent<ShrinkCheck>().id = c.id;
        });
        // Joints a little longer than the gaps: the chain rests unless something pulls it.
        gm->minDistBtwSnakeBodyJoints = 1.2f * kJoint;
        for (GameObject* seg : segments) {
            seg->GetComponent<FollowObject>()->setEnabled(true);
        }
        frame();
        std::vector<float> before;
        for (GameObject* seg : segments) {
            before.push_back(glm::distance(seg->position(), zone->position()));
        }
        movement->OnTriggerEnter(*zone);
        EXPECT_EQ(movement->shrinkPos, zone->position());
        for (int p = 0; p < kSegments; ++p) {
            const bool pulled = p >= c.firstPulled && p < c.endPulled;
            // The flag sits on the ShrinkCheck of a segment's first child, not on the segment
            // itself.
            EXPECT_EQ(segments[p]->child(0)->GetComponent<ShrinkCheck>()->isShrink, pulled) << p;
        }
        seconds(0.5f);
        for (int p = 0; p < kSegments; ++p) {
            const bool pulled = p >= c.firstPulled && p < c.endPulled;
            const float d = glm::distance(segments[p]->position(), zone->position());
            if (pulled) {
                EXPECT_LT(d, before[p] - 0.05f) << p;
            } else if (p < 2) {
                // The first two must not move at all, hence the exact comparison. Segments behind
                // the pulled range are left unchecked here, because the ones ahead of them may
                // drag them along.
                EXPECT_EQ(d, before[p]) << p;
            }
        }
        // Brings the total to 1.1 s, just past the one second that the pull lasts.
        seconds(0.6f);
        for (GameObject* seg : segments) {
            EXPECT_FALSE(seg->child(0)->GetComponent<ShrinkCheck>()->isShrink);
        }
    }
}

TEST_F(BodyChain, TopOfThePoleEndsClimbingOnlyForTheSegmentThatPassedIt) {
    GameObject* top = nullptr;
    build([&](Scene& s) {
        top = &s.CreateObject("PoleTop");
        top->setTag("upper");
    });
    for (GameObject* seg : segments) {
        seg->GetComponent<FollowObject>()->isClimbing = true;
    }
    // The handler of one segment is called, so its neighbour must keep climbing until it passes
    // the top itself.
    segments[0]->GetComponent<FollowObject>()->OnTriggerEnter(*top);
    EXPECT_FALSE(segments[0]->GetComponent<FollowObject>()->isClimbing);
    EXPECT_TRUE(segments[1]->GetComponent<FollowObject>()->isClimbing);
}

} // namespace
} // namespace snake_test
