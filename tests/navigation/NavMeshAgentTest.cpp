#include "NavigationFixture.hpp"

#include "platform/core/Random.hpp"

#include <cmath>
#include <vector>

using navtest::flatDistance;
using navtest::kFrame;
using navtest::NavigationFixture;

namespace {

class AgentReaches : public NavigationFixture, public ::testing::WithParamInterface<float> {};

// Across the wall and back out of reach of it: the agent walks around the end of the wall,
// never through it, and comes to rest no farther than its stopping distance from the goal.
TEST_P(AgentReaches, AroundTheWallAndStopsWithinStoppingDistance) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 0.f});
    agent.speed = 3.f;
    agent.radius = 0.4f;
    agent.stoppingDistance = GetParam();
    ASSERT_TRUE(agent.isOnNavMesh());
    const glm::vec3 goal{6.f, 0.f, 0.f};
    ASSERT_TRUE(agent.SetDestination(goal));

    bool throughWall = false;
    for (int i = 0; i < 60 * 20 && flatDistance(at(agent), goal) > GetParam() + 0.05f; ++i) {
        engine.step(kFrame);
        const glm::vec3 p = at(agent);
        throughWall = throughWall || (std::fabs(p.x) < 1.f && std::fabs(p.z) < 6.f);
    }
    settle(agent, 3.f);
    const glm::vec3 rest = at(agent);
    EXPECT_FALSE(throughWall);
    EXPECT_LE(flatDistance(rest, goal), GetParam() + 0.05f);
    // It stops at the stopping distance rather than walking on to the point.
    EXPECT_GE(flatDistance(rest, goal), GetParam() - 0.4f);
    EXPECT_NEAR(rest.y, 0.f, 0.01f);
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LE(agent.remainingDistance(), GetParam() + 0.1f);

    engine.run(1.f, kFrame);
    EXPECT_LT(glm::distance(at(agent), rest), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, AgentReaches, ::testing::Values(0.f, 0.5f, 2.f));

TEST_F(NavigationFixture, SwitchedOffMidwayStopsWhereItStandsAndStaysThere) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    agent.SetDestination({6.f, 0.f, 8.f});
    engine.run(1.f, kFrame);
    const glm::vec3 stop = at(agent);
    ASSERT_GT(flatDistance(stop, {-6.f, 0.f, 8.f}), 1.f);

    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.velocity(), glm::vec3(0.f));
    EXPECT_FALSE(agent.SetDestination({6.f, 0.f, 8.f}));
    engine.run(2.f, kFrame);
    EXPECT_EQ(at(agent), stop);

    // Back on, it is placed where it stands and has no destination any more.
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    engine.run(2.f, kFrame);
    EXPECT_LT(glm::distance(at(agent), stop), 0.02f);

    agent.SetDestination({6.f, 0.f, 8.f});
    settle(agent, 10.f);
    EXPECT_LT(flatDistance(at(agent), {6.f, 0.f, 8.f}), 0.05f);
}

struct OffMesh {
    glm::vec3 target;
    glm::vec3 expected; // where the agent ends
    float tolerance;
};

class DestinationOffMesh : public NavigationFixture,
                           public ::testing::WithParamInterface<OffMesh> {};

TEST_P(DestinationOffMesh, TakesTheAgentToTheNearestReachablePoint) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 0.f});
    agent.radius = 0.3f;
    ASSERT_TRUE(agent.SetDestination(GetParam().target));
    settle(agent, 20.f);
    const glm::vec3 p = at(agent);
    EXPECT_LT(flatDistance(p, GetParam().expected), GetParam().tolerance)
        << p.x << ", " << p.y << ", " << p.z;
    EXPECT_NEAR(p.y, 0.f, 0.01f);
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
}

// The mesh keeps the bake radius (0.3, two cells) from the edge of the floor and the wall.
INSTANTIATE_TEST_SUITE_P(
    Targets, DestinationOffMesh,
    ::testing::Values(
        // Beyond the edge of the floor: stops at the edge, in line with the target.
        OffMesh{{-30.f, 0.f, 0.f}, {-9.6f, 0.f, 0.f}, 0.05f},
        OffMesh{{-5.f, 0.f, 40.f}, {-5.f, 0.f, 9.6f}, 0.05f},
        // Far below the floor: the point of the floor above it.
        OffMesh{{-3.f, -30.f, 3.f}, {-3.f, 0.f, 3.f}, 0.05f},
        // On top of the wall, which cannot be climbed: as close as the floor gets to it.
        OffMesh{{-0.5f, 3.f, 0.f}, {-1.4f, 0.f, 0.f}, 0.1f}));

TEST_F(NavigationFixture, AgentEnabledBeforeTheBakeIsPlacedAndSentOnAfterIt) {
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    EXPECT_TRUE(agent.SetDestination({6.f, 0.f, 8.f}));
    EXPECT_FALSE(agent.isOnNavMesh());
    engine.run(0.5f, kFrame);
    EXPECT_EQ(at(agent), glm::vec3(-6.f, 0.f, 8.f));

    ASSERT_TRUE(bake(navtest::walledFloor()));
    EXPECT_TRUE(agent.isOnNavMesh());
    settle(agent, 10.f);
    EXPECT_LT(flatDistance(at(agent), {6.f, 0.f, 8.f}), 0.05f);
}

TEST_F(NavigationFixture, TimeScaleZeroFreezesAgents) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    agent.SetDestination({6.f, 0.f, 8.f});
    engine.run(0.5f, kFrame);
    const glm::vec3 frozen = at(agent);
    const glm::quat facing = agent.gameObject().rotation();

    engine.setTimeScale(0.f);
    agent.SetDestination({6.f, 0.f, -8.f}); // a new order does not move it either
    engine.run(1.f, kFrame);
    EXPECT_EQ(at(agent), frozen);
    EXPECT_EQ(agent.gameObject().rotation(), facing);

    engine.setTimeScale(1.f);
    engine.run(0.5f, kFrame);
    EXPECT_GT(glm::distance(at(agent), frozen), 0.5f);
}

TEST_F(NavigationFixture, StoppedAgentBrakesAndHoldsThenCarriesOn) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    agent.SetDestination({6.f, 0.f, 8.f});
    engine.run(1.f, kFrame);
    agent.isStopped = true;
    engine.run(1.f, kFrame);
    const glm::vec3 held = at(agent);
    engine.run(1.f, kFrame);
    EXPECT_LT(glm::distance(at(agent), held), 1e-3f);
    EXPECT_TRUE(agent.hasPath());

    agent.isStopped = false;
    settle(agent, 10.f);
    EXPECT_LT(flatDistance(at(agent), {6.f, 0.f, 8.f}), 0.05f);
}

TEST_F(NavigationFixture, FacesTheWayItWalks) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-8.f, 0.f, 8.f});
    agent.angularSpeed = 360.f;
    agent.SetDestination({8.f, 0.f, 8.f});
    engine.run(1.f, kFrame);
    const glm::vec3 f = agent.gameObject().forward();
    EXPECT_GT(f.x, 0.98f);
    EXPECT_NEAR(f.y, 0.f, 1e-4f);

    platform::NavMeshAgent& still = spawn({-8.f, 0.f, -8.f});
    still.updateRotation = false;
    still.SetDestination({8.f, 0.f, -8.f});
    engine.run(1.f, kFrame);
    EXPECT_GT(still.gameObject().forward().z, 0.999f);
}

// Game code writing the object's position is a teleport: the agent goes on from there to its
// destination, whether the move was a short nudge or a jump.
TEST_F(NavigationFixture, MovingTheObjectWarpsTheAgent) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-8.f, 0.f, 8.f});
    const glm::vec3 goal{8.f, 0.f, 8.f};
    agent.SetDestination(goal);
    engine.run(0.5f, kFrame);

    const glm::vec3 nudged = at(agent) + glm::vec3(0.f, 0.f, -0.3f);
    agent.gameObject().setPosition(nudged);
    engine.step(kFrame);
    EXPECT_LT(flatDistance(at(agent), nudged), 0.2f);

    const glm::vec3 jump{6.f, 0.f, -8.f};
    agent.gameObject().setPosition(jump);
    engine.step(kFrame);
    EXPECT_LT(flatDistance(at(agent), jump), 0.2f);
    EXPECT_TRUE(agent.SetDestination(goal));
    settle(agent, 15.f);
    EXPECT_LT(flatDistance(at(agent), goal), 0.05f);

    // Dropped far below the floor it is off the mesh, and waits there; Warp brings it back
    // and places it on the mesh at once, keeping the destination.
    agent.gameObject().setPosition({0.f, -50.f, 0.f});
    engine.run(0.5f, kFrame);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(at(agent), glm::vec3(0.f, -50.f, 0.f));
    EXPECT_FALSE(agent.Warp({0.f, -60.f, 0.f}));
    EXPECT_EQ(at(agent), glm::vec3(0.f, -50.f, 0.f));
    EXPECT_TRUE(agent.Warp({-8.f, 5.f, -8.f}));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(glm::distance(at(agent), {-8.f, 0.f, -8.f}), 0.15f);
    settle(agent, 15.f);
    EXPECT_LT(flatDistance(at(agent), goal), 0.05f);
}

TEST_F(NavigationFixture, ThousandsOfAgentsFitTheCrowd) {
    navtest::LevelGeometry g;
    g.ground(-40.f, -40.f, 40.f, 40.f);
    ASSERT_TRUE(bake(g));
    std::vector<platform::NavMeshAgent*> agents;
    for (int i = 0; i < 1200; ++i) {
        agents.push_back(&spawn({-35.f + 2.f * (i % 36), 0.f, -35.f + 2.f * (i / 36)}));
    }
    EXPECT_EQ(nav.agentCount(), 1200);
    EXPECT_GE(nav.crowdCapacity(), 1200);
    int onMesh = 0;
    for (auto* a : agents) {
        onMesh += a->isOnNavMesh();
        a->SetDestination(at(*a) + glm::vec3(4.f, 0.f, 0.f));
    }
    EXPECT_EQ(onMesh, 1200);
    engine.run(1.f, kFrame);
    EXPECT_GT(at(*agents.back()).x, -35.f + 2.f * (1199 % 36) + 1.f);
}

// The way crowd members drive their agents: a new destination every frame, either their own
// position (stand) or the point mirrored from the snake's head through themselves (flee).
TEST_F(NavigationFixture, DestinationsRenewedEveryFrame) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& stander = spawn({-6.f, 0.f, 8.f});
    platform::NavMeshAgent& runner = spawn({6.f, 0.f, -6.f});
    stander.SetDestination({6.f, 0.f, 8.f});
    engine.run(0.5f, kFrame);
    const glm::vec3 head{2.f, 0.f, -2.f};
    float lastGap = flatDistance(at(runner), head);
    const glm::vec3 stopOrder = at(stander);
    for (int i = 0; i < 60 * 6; ++i) {
        stander.SetDestination(at(stander));
        runner.SetDestination(at(runner) + (at(runner) - head));
        engine.step(kFrame);
        const float gap = flatDistance(at(runner), head);
        ASSERT_GE(gap, lastGap - 1e-3f) << "frame " << i;
        lastGap = gap;
    }
    // The stander brakes as hard as it may and stays; the runner ends in the corner away
    // from the head.
    const float braking = stander.speed * stander.speed / (2.f * stander.acceleration);
    EXPECT_LT(flatDistance(at(stander), stopOrder), braking + 0.05f);
    EXPECT_LT(glm::length(stander.velocity()), 0.01f);
    EXPECT_LT(flatDistance(at(runner), {9.6f, 0.f, -9.6f}), 0.3f);
}

// A crowd that all asks for far new paths at once is served over a few frames, each agent
// following its old path until its turn comes.
TEST_F(NavigationFixture, ManyNewPathsAtOnceAreAllServedWithinFrames) {
    navtest::LevelGeometry g;
    g.ground(-40.f, -40.f, 40.f, 40.f);
    ASSERT_TRUE(bake(g));
    std::vector<platform::NavMeshAgent*> agents;
    for (int i = 0; i < 400; ++i) {
        agents.push_back(&spawn({-30.f + 3.f * (i % 20), 0.f, -30.f + 3.f * (i / 20)}));
        agents.back()->SetDestination(at(*agents.back()) + glm::vec3(0.f, 0.f, 5.f));
    }
    engine.run(0.2f, kFrame);
    std::vector<glm::vec3> targets;
    for (auto* a : agents) {
        targets.push_back(at(*a) * -1.f);
        a->SetDestination(targets.back());
    }
    engine.step(kFrame);
    int waiting = 0;
    for (auto* a : agents) {
        waiting += a->pathPending();
    }
    EXPECT_GT(waiting, 0);
    engine.run(0.25f, kFrame);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        ASSERT_FALSE(agents[i]->pathPending()) << i;
        ASSERT_TRUE(agents[i]->hasPath()) << i;
        ASSERT_LT(flatDistance(agents[i]->destination(), targets[i]), 0.01f) << i;
    }
}

std::vector<glm::vec3> runCrowd(std::uint64_t seed) {
    platform::Engine engine(seed);
    auto& nav = engine.addSubsystem(std::make_unique<platform::NavigationWorld>());
    const navtest::LevelGeometry g = navtest::walledFloor();
    nav.bake(g.vertices, g.indices);
    std::vector<platform::NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        auto& o = engine.activeScene().CreateObject("a");
        o.setPosition(
            {platform::Random::Range(-9.f, 9.f), 0.f, platform::Random::Range(-9.f, 9.f)});
        agents.push_back(&o.AddComponent<platform::NavMeshAgent>());
    }
    std::vector<glm::vec3> trace;
    for (int frame = 0; frame < 240; ++frame) {
        if (frame % 30 == 0) {
            for (auto* a : agents) {
                a->SetDestination(
                    {platform::Random::Range(-9.f, 9.f), 0.f, platform::Random::Range(-9.f, 9.f)});
            }
        }
        engine.step(kFrame);
        for (auto* a : agents) {
            trace.push_back(a->gameObject().position());
        }
    }
    return trace;
}

TEST(NavigationDeterminism, SameSeedSamePositionsStepForStep) {
    const std::vector<glm::vec3> first = runCrowd(7);
    const std::vector<glm::vec3> second = runCrowd(7);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "at sample " << i;
    }
    EXPECT_NE(first.front(), first[first.size() - 40]); // they did walk
}

TEST(NavigationAbsent, AgentsDoNothingWithoutANavigationWorld) {
    platform::Engine engine;
    auto& o = engine.activeScene().CreateObject("a");
    o.setPosition({1.f, 0.f, 1.f});
    auto& agent = o.AddComponent<platform::NavMeshAgent>();
    EXPECT_FALSE(agent.SetDestination({5.f, 0.f, 5.f}));
    EXPECT_FALSE(agent.Warp({5.f, 0.f, 5.f}));
    engine.run(1.f, kFrame);
    EXPECT_EQ(o.position(), glm::vec3(1.f, 0.f, 1.f));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.remainingDistance(), 0.f);
}

} // namespace
